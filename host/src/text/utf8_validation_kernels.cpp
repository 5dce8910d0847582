#include <cstring>

#include <marlet_common/cpu_features.h>

#include "utf8_validation.h"

namespace vorel_text {
namespace {

// In the order of marlet_common::simd_level, each needing the processor to have the last.
constexpr named_utf8_validation_kernel all_kernels[] = {
    {"scalar", utf8_valid_scalar, utf8_valid_c_string_scalar},
    {"sse2", utf8_valid_sse2, utf8_valid_c_string_sse2},
    {"avx2", utf8_valid_avx2, utf8_valid_c_string_avx2},
};

bool is_continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

std::span<const named_utf8_validation_kernel> available_utf8_validation_kernels() {
  const auto level = static_cast<size_t>(marlet_common::detect_simd_level());
  return std::span<const named_utf8_validation_kernel>(all_kernels).first(level + 1);
}

bool utf8_valid_in_pieces(const unsigned char *text, utf8_validation_kernel kernel,
                          size_t piece_bytes) {
  for (;;) {
    const void *end = std::memchr(text, 0, piece_bytes);
    if (end != nullptr) return kernel(text, static_cast<const unsigned char *>(end) - text);
    // No terminator in the piece, so text[piece_bytes] can be read. Cut before a byte that is
    // not a continuation byte: in valid text a character starts there, so the pieces are valid
    // exactly when the whole is. Valid text never has four continuation bytes in a row.
    size_t cut = piece_bytes;
    for (int back = 0; is_continuation(text[cut]); ++back) {
      if (back == 3) return false;
      --cut;
    }
    if (!kernel(text, cut)) return false;
    text += cut;
  }
}

}  // namespace vorel_text
