#include <emmintrin.h>

#include <cstdint>

#include "conversion_kernels.h"

namespace wincompat {
namespace {

// Two mask bits for each zero unit of the aligned block at address (which may reach past the
// string: see below).
__attribute__((no_sanitize_address)) unsigned zero_units(uintptr_t address) {
  const __m128i units = _mm_load_si128(reinterpret_cast<const __m128i *>(address));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, _mm_setzero_si128())));
}

}  // namespace

// Reads whole aligned blocks, from the one that holds in[0] to the one that holds the zero unit
// or in[limit - 1], and none after it: an aligned block never crosses into another page, so it
// cannot fault even where it reaches past the string, and a block that holds at least one byte
// of the string is a partial read that valgrind accepts. AddressSanitizer, which would see the
// bytes outside the string, is kept out of the functions that read them (as it is out of the C
// library's strlen).
__attribute__((no_sanitize_address)) size_t utf16_length_sse2(const WCHAR *in, size_t limit) {
  const auto address = reinterpret_cast<uintptr_t>(in);
  if (limit == 0) return 0;
  if (address % sizeof(WCHAR) != 0) return utf16_length_scalar(in, limit);  // units off lanes
  const uintptr_t end = limit < (UINTPTR_MAX - address) / sizeof(WCHAR)
                            ? address + limit * sizeof(WCHAR)
                            : UINTPTR_MAX;
  uintptr_t block = address & ~uintptr_t{15};
  unsigned zeros = zero_units(block) & (~0u << (address & 15));  // none before in
  while (zeros == 0) {
    block += 16;
    if (block >= end) return limit;
    zeros = zero_units(block);
  }
  const size_t found = (block + static_cast<unsigned>(__builtin_ctz(zeros)) - address) / 2;
  return found < limit ? found : limit;
}

}  // namespace wincompat
