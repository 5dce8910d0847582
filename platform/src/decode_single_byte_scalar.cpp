/*
 * Looks up every byte, ASCII included, so the table need not map ASCII to itself.
 */
#include "conversion_kernels.h"

namespace wincompat {

void decode_single_byte_scalar(const unsigned char *in, size_t length,
                               const single_byte_table &table, WCHAR *out) {
  for (size_t i = 0; i < length; ++i) out[i] = table.units[in[i]];
}

}  // namespace wincompat
