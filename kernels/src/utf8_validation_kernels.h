#pragma once

// The UTF-8 validation kernels of each instruction set, which the dispatch chooses from.

#include <marlet_kernels/kernels.h>

namespace marlet_kernels {

// 64 bytes at a time, ASCII faster still.
bool utf8_valid_sse2(const unsigned char *in, size_t length);
bool utf8_valid_avx2(const unsigned char *in, size_t length);
// Finds the terminator in the same pass, reading whole aligned 64-byte blocks: the block that
// holds the terminator is read to its end, which never leaves the terminator's page.
bool utf8_valid_c_string_avx2(const unsigned char *text);

}  // namespace marlet_kernels
