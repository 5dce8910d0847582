#pragma once

// The decoding pass of utftolatin, separate from its allocation so that every kernel (the plain
// state machine and the vector ones) can be run and compared on its own.

#include <cstddef>
#include <cstdint>

namespace marlet {

// What a kernel returns instead of a length when a byte that can never begin a sequence stands
// in lead position: the caller then hands back a copy of the whole input.
inline constexpr size_t copy_whole_input = SIZE_MAX;

// Decodes in[0, length) (no zero byte inside) into out, which holds at least length bytes.
// Returns the number of bytes written, or copy_whole_input. Writes no terminator.
using utf8_to_latin_kernel = size_t (*)(const uint8_t *in, size_t length, uint8_t *out);

// The byte-at-a-time state machine: the definition of the conversion.
size_t utf8_to_latin_scalar(const uint8_t *in, size_t length, uint8_t *out);

// The best kernel for this processor, chosen on first use.
size_t utf8_to_latin(const uint8_t *in, size_t length, uint8_t *out);

}  // namespace marlet
