#include <immintrin.h>

#include <cstdint>

#include "conversion_kernels.h"

namespace wincompat {
namespace {

__attribute__((target("avx2"))) unsigned zero_units(uintptr_t address) {
  const __m256i units = _mm256_load_si256(reinterpret_cast<const __m256i *>(address));
  return static_cast<unsigned>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi16(units, _mm256_setzero_si256())));
}

// Whether any of the four aligned blocks from address holds a zero unit.
__attribute__((target("avx2"))) bool any_zero_in_four(uintptr_t address) {
  const auto *blocks = reinterpret_cast<const __m256i *>(address);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i found =
      _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi16(_mm256_load_si256(blocks), zero),
                                      _mm256_cmpeq_epi16(_mm256_load_si256(blocks + 1), zero)),
                      _mm256_or_si256(_mm256_cmpeq_epi16(_mm256_load_si256(blocks + 2), zero),
                                      _mm256_cmpeq_epi16(_mm256_load_si256(blocks + 3), zero)));
  return !_mm256_testz_si256(found, found);
}

}  // namespace

// Whole aligned blocks, as in the SSE2 version: they never cross into another page.
__attribute__((target("avx2"), no_sanitize_address)) size_t utf16_length_avx2(const WCHAR *in,
                                                                              size_t limit) {
  const auto address = reinterpret_cast<uintptr_t>(in);
  if (limit == 0) return 0;
  if (address % sizeof(WCHAR) != 0) return utf16_length_scalar(in, limit);
  const uintptr_t end = limit < (UINTPTR_MAX - address) / sizeof(WCHAR)
                            ? address + limit * sizeof(WCHAR)
                            : UINTPTR_MAX;
  uintptr_t block = address & ~uintptr_t{31};
  unsigned zeros = zero_units(block) & (~0u << (address & 31));
  while (zeros == 0) {
    block += 32;
    if (block >= end) return limit;
    // Four blocks at a time while they lie within the limit and in one 128-byte line pair:
    // aligned to 128 bytes, they never cross a page either.
    while (block % 128 == 0 && block + 128 <= end && !any_zero_in_four(block)) block += 128;
    zeros = zero_units(block);
  }
  const size_t found = (block + static_cast<unsigned>(__builtin_ctz(zeros)) - address) / 2;
  return found < limit ? found : limit;
}

}  // namespace wincompat
