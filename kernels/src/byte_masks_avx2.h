#pragma once

// Loads and bit masks of 32-byte blocks with AVX2; bit i describes byte i. Every function here,
// and every caller, carries MARLET_AVX2 so that the library itself is built for the
// baseline and runs these only where the processor has AVX2.

#include <immintrin.h>
#include <stdint.h>

#define MARLET_AVX2 __attribute__((target("avx2")))

namespace marlet_kernels::avx2 {

MARLET_AVX2 inline __m256i load(const uint8_t *p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

// Bytes 0x80 and above.
MARLET_AVX2 inline uint32_t non_ascii(__m256i v) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(v));
}

}  // namespace marlet_kernels::avx2
