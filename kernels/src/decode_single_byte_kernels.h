#pragma once

// The single-byte decoders of each instruction set, which the dispatch chooses from.

#include <marlet_kernels/kernels.h>

namespace marlet_kernels {

void decode_single_byte_sse2(const unsigned char *in, size_t length, const single_byte_table &table,
                             uint16_t *out);
void decode_single_byte_avx2(const unsigned char *in, size_t length, const single_byte_table &table,
                             uint16_t *out);

}  // namespace marlet_kernels
