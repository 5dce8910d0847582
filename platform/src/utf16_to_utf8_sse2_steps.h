#pragma once

// What the SSE2 and AVX2 encoders share: tests on 8 units in an SSE2 register, and the writer
// of units below 0x800.

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace wincompat {

// Bit 15 of each lane is set where the unit is at least 0x80: a saturating add.
inline __m128i flag_units_from_0x80(__m128i units) {
  return _mm_adds_epu16(units, _mm_set1_epi16(0x7F80));
}

// Bit 15 of each lane is set where the unit is at least 0x800.
inline __m128i flag_units_from_0x800(__m128i units) {
  return _mm_adds_epu16(units, _mm_set1_epi16(0x7800));
}

// Whether any lane of flags has bit 15 set (movemask sees every byte's sign: keep the high ones).
inline bool any_lane_flagged(__m128i flags) {
  return (_mm_movemask_epi8(flags) & 0xAAAA) != 0;
}

// All ones in the lanes of surrogates.
inline __m128i surrogate_lanes(__m128i units) {
  return _mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xF800))),
                         _mm_set1_epi16(static_cast<short>(0xD800)));
}

// Each unit below 0x800 as the bytes that encode it, in memory order: an ASCII unit as itself,
// any other as its lead byte then its continuation byte.
inline __m128i utf8_words_below_0x800(__m128i units) {
  const __m128i lead = _mm_or_si128(_mm_srli_epi16(units, 6), _mm_set1_epi16(0xC0));
  const __m128i continuation =
      _mm_or_si128(_mm_slli_epi16(_mm_and_si128(units, _mm_set1_epi16(0x3F)), 8),
                   _mm_set1_epi16(static_cast<short>(0x8000)));
  const __m128i two_bytes = _mm_or_si128(lead, continuation);
  const __m128i ascii = _mm_cmplt_epi16(units, _mm_set1_epi16(0x80));  // signed: all below 0x800
  return _mm_or_si128(_mm_and_si128(ascii, units), _mm_andnot_si128(ascii, two_bytes));
}

// Writes 8 units, all below 0x800, without a branch per unit: both bytes of each word are stored
// and out moves by the unit's length, so the byte after their encoding may be written over (the
// caller leaves room for it).
inline unsigned char *encode_units_below_0x800(__m128i units, unsigned char *out) {
  alignas(16) uint16_t words[8];
  _mm_store_si128(reinterpret_cast<__m128i *>(words), utf8_words_below_0x800(units));
  for (const uint16_t word : words) {
    std::memcpy(out, &word, sizeof word);
    out += word > 0x7F ? 2 : 1;
  }
  return out;
}

}  // namespace wincompat
