/*
 * Counts the units before the first zero, reading none from limit onwards.
 */
#include "conversion_kernels.h"

namespace wincompat {

size_t utf16_length_scalar(const WCHAR *in, size_t limit) {
  size_t length = 0;
  while (length < limit && in[length] != 0) ++length;
  return length;
}

}  // namespace wincompat
