/*
 * Copies each byte's UTF-8 form from the table, for short texts and vector tails.
 */
#include <cstring>

#include <marlet_kernels/kernels.h>

namespace marlet_kernels {

PageRun page_to_utf8_plain(const uint8_t *in, size_t length, const PageToUtf8Table &table,
                           uint8_t *out) {
  size_t w = 0;
  for (size_t i = 0; i < length; ++i) {
    const PageToUtf8Table::Form &form = table.utf8[in[i]];
    // Length 0 marks a byte that is no character; the run ends before it.
    if (form.length == 0) return {i, w};
    std::memcpy(out + w, form.bytes, form.length);
    w += form.length;
  }
  return {length, w};
}

}  // namespace marlet_kernels
