#pragma once

// Bit masks of the bytes of a 32-byte block with AVX2. Bit i describes byte i. Every function
// here, and every caller, carries MARLET_AVX2 so that the library itself is built for the
// baseline and runs these only where the processor has AVX2.

#include <immintrin.h>
#include <stdint.h>

#define MARLET_AVX2 __attribute__((target("avx2")))

namespace marlet_common::avx2 {

MARLET_AVX2 inline __m256i load(const uint8_t *p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

// Bytes 0x80 and above.
MARLET_AVX2 inline uint32_t non_ascii(__m256i v) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(v));
}

// Bytes from t (0x81 to 0xFF) upwards; see the SSE2 version for the signed compare.
MARLET_AVX2 inline uint32_t at_least(__m256i v, uint8_t t) {
  const __m256i above = _mm256_cmpgt_epi8(v, _mm256_set1_epi8(static_cast<char>(t - 1)));
  return static_cast<uint32_t>(_mm256_movemask_epi8(above)) & non_ascii(v);
}

// Bytes equal to b.
MARLET_AVX2 inline uint32_t equal_to(__m256i v, uint8_t b) {
  const __m256i same = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(static_cast<char>(b)));
  return static_cast<uint32_t>(_mm256_movemask_epi8(same));
}

}  // namespace marlet_common::avx2
