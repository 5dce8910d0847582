#include <emmintrin.h>

#include "conversion_kernels.h"
#include "utf16_to_utf8_sse2_steps.h"
#include "utf16_to_utf8_step.h"

namespace wincompat {
namespace {

constexpr size_t block = 8;  // units per register

__m128i load_units(const WCHAR *in) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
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
size_t utf16_to_utf8_size_sse2(const WCHAR *in, size_t length) {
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
    extra = _mm_add_epi16(extra, _mm_srli_epi16(flag_units_from_0x80(first), 15));
    extra = _mm_add_epi16(extra, _mm_srli_epi16(flag_units_from_0x800(first), 15));
    extra = _mm_add_epi16(extra, _mm_srli_epi16(flag_units_from_0x80(second), 15));
    extra = _mm_add_epi16(extra, _mm_srli_epi16(flag_units_from_0x800(second), 15));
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

// ASCII blocks are packed to bytes, blocks below 0x800 written a unit at a time without
// branches, and any other block takes the plain steps. The writer may store one byte past the
// encoding of its block: the block after it, which every pass of the loop leaves, fills that.
size_t utf16_to_utf8_encode_sse2(const WCHAR *in, size_t length, char *out_chars) {
  auto *const start = reinterpret_cast<unsigned char *>(out_chars);
  unsigned char *out = start;
  size_t i = 0;
  while (i + 2 * block <= length) {
    const __m128i units = load_units(in + i);
    if (!any_lane_flagged(flag_units_from_0x80(units))) {
      _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(units, units));
      out += block;
      i += block;
    } else if (!any_lane_flagged(flag_units_from_0x800(units))) {
      out = encode_units_below_0x800(units, out);
      i += block;
    } else {
      for (const size_t end = i + block; i < end;) out = utf8_encode_step(in, length, i, out);
    }
  }
  while (i < length) out = utf8_encode_step(in, length, i, out);
  return static_cast<size_t>(out - start);
}

}  // namespace wincompat
