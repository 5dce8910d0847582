#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "reads_past_end.h"

#include <marlet_kernels/utf16_to_utf8_step.h>
#include "utf16_to_utf8_kernels.h"

namespace marlet_kernels {
namespace {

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
// caller leaves room for it). The words go through general registers, not memory, whose store
// the narrower loads could not take from the store buffer.
inline unsigned char *encode_units_below_0x800(__m128i units, unsigned char *out) {
  const __m128i words = utf8_words_below_0x800(units);
  const uint64_t halves[2] = {
      static_cast<uint64_t>(_mm_cvtsi128_si64(words)),
      static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(words, words)))};
  for (uint64_t half : halves) {
    for (int unit = 0; unit < 4; ++unit, half >>= 16) {
      const auto word = static_cast<uint16_t>(half);
      std::memcpy(out, &word, sizeof word);
      out += word > 0x7F ? 2 : 1;
    }
  }
  return out;
}

constexpr size_t block = 8;  // units per register

// Writes 8 units, none a surrogate, like encode_units_below_0x800 but in 4-byte words, up to
// three bytes past their encoding written over.
inline unsigned char *encode_units_without_surrogates(__m128i units, unsigned char *out) {
  const __m128i zero = _mm_setzero_si128();
  alignas(16) uint32_t words[8];
  for (int half = 0; half < 2; ++half) {
    const __m128i wide =
        half == 0 ? _mm_unpacklo_epi16(units, zero) : _mm_unpackhi_epi16(units, zero);
    const __m128i low6 = _mm_and_si128(wide, _mm_set1_epi32(0x3F));
    const __m128i middle6 = _mm_and_si128(_mm_srli_epi32(wide, 6), _mm_set1_epi32(0x3F));
    const __m128i two_bytes = _mm_or_si128(
        _mm_or_si128(_mm_srli_epi32(wide, 6), _mm_slli_epi32(low6, 8)), _mm_set1_epi32(0x80C0));
    const __m128i three_bytes =
        _mm_or_si128(_mm_or_si128(_mm_srli_epi32(wide, 12), _mm_slli_epi32(middle6, 8)),
                     _mm_or_si128(_mm_slli_epi32(low6, 16), _mm_set1_epi32(0x8080E0)));
    const __m128i from_0x80 = _mm_cmpgt_epi32(wide, _mm_set1_epi32(0x7F));
    const __m128i from_0x800 = _mm_cmpgt_epi32(wide, _mm_set1_epi32(0x7FF));
    __m128i slots =
        _mm_or_si128(_mm_and_si128(from_0x80, two_bytes), _mm_andnot_si128(from_0x80, wide));
    slots =
        _mm_or_si128(_mm_and_si128(from_0x800, three_bytes), _mm_andnot_si128(from_0x800, slots));
    _mm_store_si128(reinterpret_cast<__m128i *>(words + 4 * half), slots);
  }
  for (const uint32_t word : words) {
    std::memcpy(out, &word, sizeof word);
    out += 1 + (word > 0xFF) + (word > 0xFFFF);
  }
  return out;
}

__m128i load_units(const uint16_t *in) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
}

// extra plus the bytes past each unit's first, one from 0x80 and one more from 0x800: each
// comparison gives -1 in those lanes, in unsigned order, which the signed comparison follows
// once the top bit is flipped.
__m128i add_extra_bytes(__m128i extra, __m128i units) {
  const __m128i flipped = _mm_xor_si128(units, _mm_set1_epi16(static_cast<short>(0x8000)));
  extra =
      _mm_sub_epi16(extra, _mm_cmpgt_epi16(flipped, _mm_set1_epi16(static_cast<short>(0x807F))));
  return _mm_sub_epi16(extra, _mm_cmpgt_epi16(flipped, _mm_set1_epi16(static_cast<short>(0x87FF))));
}

// All ones in the lanes of zero units and surrogates, which the plain steps take.
__m128i zero_or_surrogate_lanes(__m128i units) {
  return _mm_or_si128(_mm_cmpeq_epi16(units, _mm_setzero_si128()), surrogate_lanes(units));
}

// The sum of the 16-bit lanes of counts, each below 2^15.
size_t sum_lanes(__m128i counts) {
  alignas(16) uint32_t sums[4];
  _mm_store_si128(reinterpret_cast<__m128i *>(sums), _mm_madd_epi16(counts, _mm_set1_epi16(1)));
  return size_t{sums[0]} + sums[1] + sums[2] + sums[3];
}

}  // namespace

// Each unit is one byte, one more from 0x80 and one more from 0x800, except in blocks that hold
// a surrogate, which take the plain steps.
size_t utf16_to_utf8_size_sse2(const uint16_t *in, size_t length) {
  size_t size = 0;
  __m128i extra = _mm_setzero_si128();  // bytes past each unit's first, per lane
  int pending = 0;                      // passes added to extra: at most 4 a lane each
  size_t i = 0;
  while (i + 2 * block <= length) {
    const __m128i first = load_units(in + i);
    const __m128i second = load_units(in + i + block);
    if (_mm_movemask_epi8(_mm_or_si128(surrogate_lanes(first), surrogate_lanes(second))) != 0) {
      // A pair may take one unit past the two blocks.
      for (const size_t end = i + 2 * block; i < end;) size += utf8_size_step(in, length, i);
      continue;
    }
    extra = add_extra_bytes(add_extra_bytes(extra, first), second);
    size += 2 * block;
    i += 2 * block;
    if (++pending == 4096) {  // lanes below 2^15, which the signed sum needs
      size += sum_lanes(extra);
      extra = _mm_setzero_si128();
      pending = 0;
    }
  }
  size += sum_lanes(extra);
  while (i < length) size += utf8_size_step(in, length, i);
  return size;
}

// The size as above, one aligned block at a time so that the zero unit is searched for in the
// same pass. An aligned block never crosses into another page, so one that reaches past the
// zero cannot fault, and none is read wholly past it: such partial reads are what valgrind
// accepts. The sanitizers would see the bytes past the string, so they are kept out of this
// function (as they are out of the C library's strlen).
MARLET_READS_PAST_END utf16_measure utf16_to_utf8_measure_sse2(const uint16_t *in) {
  if (reinterpret_cast<uintptr_t>(in) % sizeof(uint16_t) != 0) {
    return utf16_to_utf8_measure_plain(in);  // units off their lanes
  }
  size_t i = 0;
  size_t bytes = 0;
  __m128i extra = _mm_setzero_si128();
  int pending = 0;
  // Plain steps up to the first aligned block, and again after a block that had to take them.
  if (utf8_size_steps_to_alignment(in, 16, i, bytes)) return {i, bytes};
  for (;;) {
    // Blocks without a zero unit or a surrogate: one byte a unit, and the extra ones counted in
    // the lanes of extra.
    const size_t first_block = i;
    for (;;) {
      const __m128i first = _mm_load_si128(reinterpret_cast<const __m128i *>(in + i));
      if (_mm_movemask_epi8(zero_or_surrogate_lanes(first)) != 0) break;
      extra = add_extra_bytes(extra, first);
      i += block;
      // The second block is read only once the first has shown no zero unit.
      const __m128i second = _mm_load_si128(reinterpret_cast<const __m128i *>(in + i));
      if (_mm_movemask_epi8(zero_or_surrogate_lanes(second)) != 0) break;
      extra = add_extra_bytes(extra, second);
      i += block;
      if (++pending == 4096) {  // at most 4 a lane each pass
        bytes += sum_lanes(extra);
        extra = _mm_setzero_si128();
        pending = 0;
      }
    }
    bytes += i - first_block;
    // A pair may end one unit past the block, and the next block then begins unaligned.
    if (utf8_size_steps_to_zero(in, i + block, i, bytes) ||
        utf8_size_steps_to_alignment(in, 16, i, bytes)) {
      break;
    }
  }
  return {i, bytes + sum_lanes(extra)};
}

// Blocks below 0x800 are written a unit at a time without branches, in 2-byte words, and other
// blocks without a surrogate in 4-byte words; a block with a surrogate takes the plain steps.
// Runs of 32 ASCII units are packed to bytes. The writers may store three bytes past the
// encoding of their block: the block after it, which every pass of the loop leaves, fills them.
size_t utf16_to_utf8_encode_sse2(const uint16_t *in, size_t length, char *out_chars) {
  auto *const start = reinterpret_cast<unsigned char *>(out_chars);
  unsigned char *out = start;
  size_t i = 0;
  while (i + 2 * block <= length) {
    // Runs of 32 ASCII units: a test that Latin text seldom passes and ASCII always does, so its
    // branch is well guessed either way.
    while (i + 5 * block <= length) {
      const __m128i first = load_units(in + i), second = load_units(in + i + block);
      const __m128i third = load_units(in + i + 2 * block), fourth = load_units(in + i + 3 * block);
      const __m128i any = _mm_or_si128(_mm_or_si128(first, second), _mm_or_si128(third, fourth));
      if (any_lane_flagged(flag_units_from_0x80(any))) break;
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(first, second));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * block),
                       _mm_packus_epi16(third, fourth));
      out += 4 * block;
      i += 4 * block;
    }
    if (i + 2 * block > length) break;
    const __m128i units = load_units(in + i);
    if (!any_lane_flagged(flag_units_from_0x800(units))) {
      out = encode_units_below_0x800(units, out);
      i += block;
    } else if (_mm_movemask_epi8(surrogate_lanes(units)) == 0) {
      out = encode_units_without_surrogates(units, out);
      i += block;
    } else {
      for (const size_t end = i + block; i < end;) out = utf8_encode_step(in, length, i, out);
    }
  }
  while (i < length) out = utf8_encode_step(in, length, i, out);
  return static_cast<size_t>(out - start);
}

}  // namespace marlet_kernels
