#pragma once

// Well-formed UTF-8 by Unicode's definition: shortest forms only, no surrogates, nothing above
// U+10FFFF. Every kernel gives the same answer, on a length or on NUL-terminated text.

#include <cstddef>
#include <span>

namespace vorel_text {

// Checks in[0, length).
using utf8_validation_kernel = bool (*)(const unsigned char *in, size_t length);
// Checks the NUL-terminated text.
using utf8_c_string_validation_kernel = bool (*)(const unsigned char *text);

// One character at a time: the definition the others must agree with.
bool utf8_valid_scalar(const unsigned char *in, size_t length);
bool utf8_valid_c_string_scalar(const unsigned char *text);

// 64 bytes at a time, ASCII faster still.
bool utf8_valid_sse2(const unsigned char *in, size_t length);
bool utf8_valid_c_string_sse2(const unsigned char *text);
bool utf8_valid_avx2(const unsigned char *in, size_t length);
// Finds the terminator in the same pass, reading whole aligned 64-byte blocks: the block that
// holds the terminator is read to its end, which never leaves the terminator's page.
bool utf8_valid_c_string_avx2(const unsigned char *text);

struct named_utf8_validation_kernel {
  const char *name;
  utf8_validation_kernel run;
  utf8_c_string_validation_kernel run_c_string;
};

// The kernels this processor can run (only the plain one in a MARLET_FORCE_SCALAR build),
// plain first, best last.
std::span<const named_utf8_validation_kernel> available_utf8_validation_kernels();

// The best kernel for this processor, chosen on first use.
bool utf8_valid_c_string(const unsigned char *text);

// How much of a NUL-terminated text utf8_valid_in_pieces looks at in one piece: small enough
// that the search for the terminator leaves the piece in the first-level cache for the kernel.
inline constexpr size_t default_piece_bytes = 8192;

// Checks NUL-terminated text with a kernel that needs the length, piece by piece (piece_bytes
// at least 4), never reading past the terminator: it is looked for with memchr, which stops at
// it.
bool utf8_valid_in_pieces(const unsigned char *text, utf8_validation_kernel kernel,
                          size_t piece_bytes = default_piece_bytes);

}  // namespace vorel_text
