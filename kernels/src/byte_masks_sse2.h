#pragma once

// Bit masks of the bytes of a 16-byte block, SSE2 only (the x86-64 baseline). Bit i describes
// byte i. Shared by the UTF-8 kernels of the library and of the host.

#include <emmintrin.h>
#include <stdint.h>

namespace marlet_kernels::sse2 {

inline __m128i load(const uint8_t *p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

// Bytes 0x80 and above.
inline uint32_t non_ascii(__m128i v) {
  return static_cast<uint32_t>(_mm_movemask_epi8(v));
}

// Bytes from t (0x81 to 0xFF) upwards. SSE2 compares only signed bytes: among the bytes with
// the high bit set, signed order is unsigned order, and ASCII bytes are masked out.
inline uint32_t at_least(__m128i v, uint8_t t) {
  const __m128i above = _mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(t - 1)));
  return static_cast<uint32_t>(_mm_movemask_epi8(above)) & non_ascii(v);
}

// Bytes equal to b.
inline uint32_t equal_to(__m128i v, uint8_t b) {
  return static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(b)))));
}

}  // namespace marlet_kernels::sse2
