#include <emmintrin.h>

#include <cstdint>

#include "conversion_kernels.h"

namespace wincompat {

// Reads whole aligned blocks, which may begin before in and end after its zero unit: an aligned
// block never crosses into another page, so it cannot fault. The sanitizer, which would see
// bytes outside the string, is kept out of this one function (as with the C library's strlen).
__attribute__((no_sanitize_address)) size_t utf16_length_sse2(const WCHAR *in) {
  const auto address = reinterpret_cast<uintptr_t>(in);
  if (address % sizeof(WCHAR) != 0) return utf16_length_scalar(in);  // units off their lanes
  const __m128i zero = _mm_setzero_si128();
  const auto *block = reinterpret_cast<const __m128i *>(address & ~uintptr_t{15});
  // Two mask bits per unit; those of the units before in are cleared.
  unsigned mask =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(block), zero))) &
      (~0u << (address & 15));
  while (mask == 0) {
    ++block;
    mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(block), zero)));
  }
  const auto found =
      reinterpret_cast<uintptr_t>(block) + static_cast<unsigned>(__builtin_ctz(mask));
  return (found - address) / sizeof(WCHAR);
}

}  // namespace wincompat
