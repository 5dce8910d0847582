#include "conversion_kernels.h"

namespace wincompat {

void decode_single_byte_scalar(const unsigned char *in, size_t length, const WCHAR *table,
                               WCHAR *out) {
  for (size_t i = 0; i < length; ++i) out[i] = table[in[i]];
}

}  // namespace wincompat
