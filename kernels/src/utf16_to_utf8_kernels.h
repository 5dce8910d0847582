#pragma once

// The UTF-16 to UTF-8 kernels of each instruction set, which the dispatch chooses from.

#include <marlet_kernels/kernels.h>

namespace marlet_kernels {

size_t utf16_to_utf8_size_sse2(const uint16_t *in, size_t length);
utf16_measure utf16_to_utf8_measure_sse2(const uint16_t *in);
size_t utf16_to_utf8_encode_sse2(const uint16_t *in, size_t length, char *out);

size_t utf16_to_utf8_size_avx2(const uint16_t *in, size_t length);
utf16_measure utf16_to_utf8_measure_avx2(const uint16_t *in);
size_t utf16_to_utf8_encode_avx2(const uint16_t *in, size_t length, char *out);

}  // namespace marlet_kernels
