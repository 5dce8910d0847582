#pragma once

// Well-formed UTF-8 by Unicode's definition: shortest forms only, no surrogates, nothing above
// U+10FFFF. Every kernel checks in[0, length) and gives the same answer.

#include <cstddef>
#include <span>

namespace vorel_text {

using utf8_validation_kernel = bool (*)(const unsigned char *in, size_t length);

// One character at a time: the definition the others must agree with.
bool utf8_valid_scalar(const unsigned char *in, size_t length);

// 64 bytes at a time, ASCII faster still.
bool utf8_valid_sse2(const unsigned char *in, size_t length);
bool utf8_valid_avx2(const unsigned char *in, size_t length);

struct named_utf8_validation_kernel {
  const char *name;
  utf8_validation_kernel run;
};

// The kernels this processor can run (only the plain one in a MARLET_FORCE_SCALAR build),
// plain first, best last.
std::span<const named_utf8_validation_kernel> available_utf8_validation_kernels();

// The best kernel for this processor, chosen on first use.
bool utf8_valid(const unsigned char *in, size_t length);

// How much of a NUL-terminated text is looked at in one piece: small enough that the search for
// the terminator leaves the piece in the first-level cache for the kernel.
inline constexpr size_t default_piece_bytes = 16384;

// Checks NUL-terminated text with kernel, piece by piece (piece_bytes at least 4), never
// reading past the terminator itself: the terminator is looked for with memchr, which stops at
// it.
bool utf8_valid_c_string(const unsigned char *text, utf8_validation_kernel kernel,
                         size_t piece_bytes = default_piece_bytes);

}  // namespace vorel_text
