#pragma once

// The decoding pass of utftolatin, separate from its allocation so that every kernel (the plain
// state machine and the vector ones) can be run and compared on its own.

#include <cstddef>
#include <cstdint>
#include <span>

namespace marlet {

// What a kernel returns instead of a length when a byte that can never begin a sequence stands
// in lead position: the caller then hands back a copy of the whole input.
inline constexpr size_t copy_whole_input = SIZE_MAX;

// Decodes in[0, length) (no zero byte inside) into out, which holds at least length bytes.
// Returns the number of bytes written, or copy_whole_input. Writes no terminator; bytes of out
// past the ones written may be overwritten too, but none at or beyond out + length.
using utf8_to_latin_kernel = size_t (*)(const uint8_t *in, size_t length, uint8_t *out);

// The byte-at-a-time state machine: the definition of the conversion.
size_t utf8_to_latin_scalar(const uint8_t *in, size_t length, uint8_t *out);

// The same results, taking runs of ASCII and of two-byte characters a block at a time.
size_t utf8_to_latin_sse2(const uint8_t *in, size_t length, uint8_t *out);
size_t utf8_to_latin_avx2(const uint8_t *in, size_t length, uint8_t *out);

struct named_utf8_to_latin_kernel {
  const char *name;
  utf8_to_latin_kernel run;
};

// The kernels this processor can run (only the plain one in a MARLET_FORCE_SCALAR build),
// plain first, best last.
std::span<const named_utf8_to_latin_kernel> available_utf8_to_latin_kernels();

// The best kernel for this processor, chosen on first use.
size_t utf8_to_latin(const uint8_t *in, size_t length, uint8_t *out);

}  // namespace marlet
