#pragma once

// The utftolatin kernels of each instruction set, which the dispatch chooses from.

#include <marlet_kernels/kernels.h>

namespace marlet_kernels {

// Runs of ASCII and of two-byte characters a block at a time, the rest by the state machine.
size_t utf8_to_latin_sse2(const uint8_t *in, size_t length, uint8_t *out);
size_t utf8_to_latin_avx2(const uint8_t *in, size_t length, uint8_t *out);

}  // namespace marlet_kernels
