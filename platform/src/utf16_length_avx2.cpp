/*
 * Finds the zero unit among the first limit units by testing aligned 32-byte blocks; such a block
 * never crosses a page, so reading bytes around the string cannot fault, though the address
 * sanitizer must be kept out.
 */
#include <immintrin.h>

#include <cstdint>

#include "conversion_kernels.h"

namespace wincompat {
namespace {

__attribute__((target("avx2"), no_sanitize_address)) unsigned zero_units(uintptr_t address) {
  const __m256i units = _mm256_load_si256(reinterpret_cast<const __m256i *>(address));
  return static_cast<unsigned>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi16(units, _mm256_setzero_si256())));
}

}  // namespace

// Whole aligned blocks up to the one with the zero unit, as in the SSE2 version.
__attribute__((target("avx2"), no_sanitize_address)) size_t utf16_length_avx2(const WCHAR *in,
                                                                              size_t limit) {
  const auto address = reinterpret_cast<uintptr_t>(in);
  if (limit == 0) return 0;
  if (address % sizeof(WCHAR) != 0) return utf16_length_scalar(in, limit);
  const uintptr_t end = limit < (UINTPTR_MAX - address) / sizeof(WCHAR)
                            ? address + limit * sizeof(WCHAR)
                            : UINTPTR_MAX;
  uintptr_t block = address & ~uintptr_t{31};
  // Drops matches before the string: when it starts 6 bytes into the block, the low 6 mask bits
  // are cleared.
  unsigned zeros = zero_units(block) & (~0u << (address & 31));
  while (zeros == 0) {
    block += 32;
    if (block >= end) return limit;
    zeros = zero_units(block);
  }
  // The mask has a bit per byte, so the distance is halved to give units.
  const size_t found = (block + static_cast<unsigned>(__builtin_ctz(zeros)) - address) / 2;
  // The last block may hold its zero beyond limit.
  return found < limit ? found : limit;
}

}  // namespace wincompat
