#include <immintrin.h>

#include <cstdint>

#include "conversion_kernels.h"

namespace wincompat {

// Whole aligned blocks, as in the SSE2 version: they never cross into another page.
__attribute__((target("avx2"), no_sanitize_address)) size_t utf16_length_avx2(const WCHAR *in) {
  const auto address = reinterpret_cast<uintptr_t>(in);
  if (address % sizeof(WCHAR) != 0) return utf16_length_scalar(in);
  const __m256i zero = _mm256_setzero_si256();
  const auto *block = reinterpret_cast<const __m256i *>(address & ~uintptr_t{31});
  unsigned mask = static_cast<unsigned>(
                      _mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_load_si256(block), zero))) &
                  (~0u << (address & 31));
  while (mask == 0) {
    ++block;
    mask = static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_load_si256(block), zero)));
  }
  const auto found =
      reinterpret_cast<uintptr_t>(block) + static_cast<unsigned>(__builtin_ctz(mask));
  return (found - address) / sizeof(WCHAR);
}

}  // namespace wincompat
