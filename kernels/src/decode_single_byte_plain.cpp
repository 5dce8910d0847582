/*
 * Looks up each byte's 16-bit unit in turn; the SSE2 decoder finishes with it.
 */
#include <marlet_kernels/kernels.h>

namespace marlet_kernels {

void decode_single_byte_plain(const unsigned char *in, size_t length,
                              const single_byte_table &table, uint16_t *out) {
  for (size_t i = 0; i < length; ++i) out[i] = table.units[in[i]];
}

}  // namespace marlet_kernels
