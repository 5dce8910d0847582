/*
 * Converts UTF-8 to a single-byte page, one character at a time.
 */
#include <marlet_kernels/kernels.h>

#include "utf8_to_page_steps.h"

namespace marlet_kernels {

PageRun utf8_to_page_plain(const uint8_t *in, size_t length, const Utf8ToPageTable &table,
                           uint8_t *out) {
  size_t i = 0, w = 0;
  // The result can be dropped: i stays below length exactly when a character fails.
  utf8_to_page_steps(in, length, length, table, out, i, w);
  return {i, w};
}

}  // namespace marlet_kernels
