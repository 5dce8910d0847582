/*
 * Counts matches bytewise, for short texts and the vector loop's tail.
 */
#include <marlet_kernels/kernels.h>

namespace marlet_kernels {

size_t count_byte_plain(const uint8_t *in, size_t length, uint8_t byte) {
  size_t count = 0;
  // A match adds 1, a miss 0.
  for (size_t i = 0; i < length; ++i) count += in[i] == byte;
  return count;
}

}  // namespace marlet_kernels
