#include <immintrin.h>

#include <cstdint>

#include "reads_past_end.h"

#include <marlet_kernels/utf16_to_utf8_step.h>
#include "utf16_to_utf8_kernels.h"

namespace marlet_kernels {
namespace {

constexpr size_t block = 16;  // units per register

// Byte shuffles that pack the encodings of a few units, each first laid out in a fixed-width
// slot of a 16-byte lane, indexed by a mask of the units' lengths; and how many bytes are left.
// Built by the compiler.
struct packing_table {
  alignas(16) uint8_t shuffle[256][16];
  uint8_t length[256];
};

// 8 units below 0x800 in 2-byte slots; bit k of the index: unit k is ASCII, its slot's second
// byte empty.
constexpr packing_table make_below_0x800_packing() {
  packing_table table{};
  for (int index = 0; index < 256; ++index) {
    int next = 0;
    for (int unit = 0; unit < 8; ++unit) {
      table.shuffle[index][next++] = static_cast<uint8_t>(2 * unit);
      if ((index >> unit & 1) == 0)
        table.shuffle[index][next++] = static_cast<uint8_t>(2 * unit + 1);
    }
    table.length[index] = static_cast<uint8_t>(next);
    while (next < 16) table.shuffle[index][next++] = 0x80;  // zero, never kept
  }
  return table;
}

// 4 units in 4-byte slots; bits 2k and 2k+1 of the index: unit k is at least 0x80, at least
// 0x800 (so 1, 2 or 3 of its slot's bytes are used).
constexpr packing_table make_below_0x10000_packing() {
  packing_table table{};
  for (int index = 0; index < 256; ++index) {
    int next = 0;
    for (int unit = 0; unit < 4; ++unit) {
      const int bytes = 1 + (index >> (2 * unit) & 1) + (index >> (2 * unit + 1) & 1);
      for (int byte = 0; byte < bytes; ++byte) {
        table.shuffle[index][next++] = static_cast<uint8_t>(4 * unit + byte);
      }
    }
    table.length[index] = static_cast<uint8_t>(next);
    while (next < 16) table.shuffle[index][next++] = 0x80;
  }
  return table;
}

constinit const packing_table below_0x800_packing = make_below_0x800_packing();
constinit const packing_table below_0x10000_packing = make_below_0x10000_packing();

// Helpers are forced inline: a call would clobber every vector register.
#define AVX2_HELPER __attribute__((target("avx2"), always_inline)) inline
#define AVX2 __attribute__((target("avx2")))

// A broadcast constant hidden from the optimiser, so that it is built once before a loop and
// kept in a register: GCC would otherwise rebuild it inside the loop on every pass.
AVX2_HELPER __m256i opaque_splat16(int value) {
  __m256i lanes = _mm256_set1_epi16(static_cast<short>(value));
  asm("" : "+x"(lanes));
  return lanes;
}

AVX2_HELPER __m256i opaque_splat32(int value) {
  __m256i lanes = _mm256_set1_epi32(value);
  asm("" : "+x"(lanes));
  return lanes;
}

struct constants {
  __m256i bias_from_0x80;   // bit 15 set from 0x80 on, by a saturating add
  __m256i bias_from_0x800;  // the same from 0x800 on
  __m256i surrogate_bits, surrogate_value;
  __m256i low6;
  __m256i two_byte_marks;  // lead 110xxxxx, continuation 10xxxxxx
  // In 32-bit lanes: the same two, and the marks of three bytes (1110xxxx, 10xxxxxx twice).
  __m256i low6_32, two_byte_marks_32, three_byte_marks_32;
  // For comparisons as unsigned: the top bit, and 0x7F and 0x7FF with it flipped.
  __m256i top_bit, flipped_0x7f, flipped_0x7ff;
};

AVX2_HELPER constants make_constants() {
  return {opaque_splat16(0x7F80), opaque_splat16(0x7800), opaque_splat16(0xF800),
          opaque_splat16(0xD800), opaque_splat16(0x3F),   opaque_splat16(0x80C0),
          opaque_splat32(0x3F),   opaque_splat32(0x80C0), opaque_splat32(0x8080E0),
          opaque_splat16(0x8000), opaque_splat16(0x807F), opaque_splat16(0x87FF)};
}

AVX2_HELPER __m256i load_units(const uint16_t *in) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in));
}

// Two bits per unit, the high one set where the unit's lane has bit 15 set.
AVX2_HELPER uint32_t lane_flags(__m256i flags) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(flags)) & 0xAAAAAAAAu;
}

// All ones in the lanes of surrogates.
AVX2_HELPER __m256i surrogate_lanes(__m256i units, const constants &k) {
  return _mm256_cmpeq_epi16(_mm256_and_si256(units, k.surrogate_bits), k.surrogate_value);
}

AVX2_HELPER bool any_lane_set(__m256i lanes) {
  return !_mm256_testz_si256(lanes, lanes);
}

// extra plus the bytes past each unit's first, one from 0x80 and one more from 0x800: each
// comparison gives -1 in those lanes, in unsigned order, which the signed comparison follows
// once the top bit is flipped.
AVX2_HELPER __m256i add_extra_bytes(__m256i extra, __m256i units, const constants &k) {
  const __m256i flipped = _mm256_xor_si256(units, k.top_bit);
  extra = _mm256_sub_epi16(extra, _mm256_cmpgt_epi16(flipped, k.flipped_0x7f));
  return _mm256_sub_epi16(extra, _mm256_cmpgt_epi16(flipped, k.flipped_0x7ff));
}

// All ones in the lanes of zero units and surrogates, which the plain steps take.
AVX2_HELPER __m256i zero_or_surrogate_lanes(__m256i units, const constants &k) {
  return _mm256_or_si256(_mm256_cmpeq_epi16(units, _mm256_setzero_si256()),
                         surrogate_lanes(units, k));
}

// The sum of the 16-bit lanes of counts, each below 2^15.
AVX2_HELPER size_t sum_lanes(__m256i counts) {
  alignas(32) uint32_t sums[8];
  _mm256_store_si256(reinterpret_cast<__m256i *>(sums),
                     _mm256_madd_epi16(counts, _mm256_set1_epi16(1)));
  size_t total = 0;
  for (const uint32_t sum : sums) total += sum;
  return total;
}

AVX2_HELPER __m256i shuffles_for(const packing_table &table, unsigned low_index,
                                 unsigned high_index) {
  const auto *low = reinterpret_cast<const __m128i *>(table.shuffle[low_index]);
  const auto *high = reinterpret_cast<const __m128i *>(table.shuffle[high_index]);
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_load_si128(low)), _mm_load_si128(high),
                                 1);
}

// Stores both 16-byte lanes of packed, one after the other's used bytes.
AVX2_HELPER unsigned char *store_lanes(__m256i packed, const packing_table &table,
                                       unsigned low_index, unsigned high_index,
                                       unsigned char *out) {
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_castsi256_si128(packed));
  out += table.length[low_index];
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_extracti128_si256(packed, 1));
  return out + table.length[high_index];
}

// 16 units below 0x800; non_ascii: all ones in the lanes of units from 0x80; bit k of low
// (high): unit k (8 + k) is ASCII.
AVX2_HELPER unsigned char *encode_below_0x800(__m256i units, __m256i non_ascii, unsigned low,
                                              unsigned high, const constants &k,
                                              unsigned char *out) {
  // Lead byte then continuation byte in memory order, or the ASCII byte alone.
  const __m256i two_bytes =
      _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi16(units, 6),
                                      _mm256_slli_epi16(_mm256_and_si256(units, k.low6), 8)),
                      k.two_byte_marks);
  const __m256i slots = _mm256_blendv_epi8(units, two_bytes, non_ascii);
  const __m256i packed = _mm256_shuffle_epi8(slots, shuffles_for(below_0x800_packing, low, high));
  return store_lanes(packed, below_0x800_packing, low, high, out);
}

// The same, finding the ASCII units from non_ascii: packing keeps each lane's flag in a byte's
// sign, so that bits 0-7 and 16-23 of the mask mark the units from 0x80.
AVX2_HELPER unsigned char *encode_block_below_0x800(__m256i units, __m256i non_ascii,
                                                    const constants &k, unsigned char *out) {
  const unsigned ascii =
      ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_packs_epi16(non_ascii, non_ascii)));
  return encode_below_0x800(units, non_ascii, ascii & 0xFF, ascii >> 16 & 0xFF, k, out);
}

// 8 units, none a surrogate, widened to 32 bits, and all ones in the lanes of those from 0x80
// (from_0x80) and from 0x800 (from_0x800); index: two length bits per unit as in
// make_below_0x10000_packing.
AVX2_HELPER unsigned char *encode_below_0x10000(__m256i units, __m256i from_0x80,
                                                __m256i from_0x800, unsigned index,
                                                const constants &k, unsigned char *out) {
  const __m256i low6 = _mm256_and_si256(units, k.low6_32);
  const __m256i middle6 = _mm256_and_si256(_mm256_srli_epi32(units, 6), k.low6_32);
  const __m256i two_bytes =
      _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(units, 6), _mm256_slli_epi32(low6, 8)),
                      k.two_byte_marks_32);
  const __m256i three_bytes =
      _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(units, 12), _mm256_slli_epi32(middle6, 8)),
                      _mm256_or_si256(_mm256_slli_epi32(low6, 16), k.three_byte_marks_32));
  const __m256i slots =
      _mm256_blendv_epi8(_mm256_blendv_epi8(units, two_bytes, from_0x80), three_bytes, from_0x800);
  const unsigned low = index & 0xFF, high = index >> 8 & 0xFF;
  const __m256i packed = _mm256_shuffle_epi8(slots, shuffles_for(below_0x10000_packing, low, high));
  return store_lanes(packed, below_0x10000_packing, low, high, out);
}

}  // namespace

// As the SSE2 version, a register of 16 units at a time.
AVX2 size_t utf16_to_utf8_size_avx2(const uint16_t *in, size_t length) {
  const constants k = make_constants();
  size_t size = 0;
  __m256i extra = _mm256_setzero_si256();
  int pending = 0;
  size_t i = 0;
  while (i + 2 * block <= length) {
    const __m256i first = load_units(in + i);
    const __m256i second = load_units(in + i + block);
    if (any_lane_set(_mm256_or_si256(surrogate_lanes(first, k), surrogate_lanes(second, k)))) {
      for (const size_t end = i + 2 * block; i < end;) size += utf8_size_step(in, length, i);
      continue;
    }
    extra = add_extra_bytes(add_extra_bytes(extra, first, k), second, k);
    size += 2 * block;
    i += 2 * block;
    if (++pending == 4096) {
      size += sum_lanes(extra);
      extra = _mm256_setzero_si256();
      pending = 0;
    }
  }
  size += sum_lanes(extra);
  while (i < length) size += utf8_size_step(in, length, i);
  return size;
}

// As the SSE2 version, a register of 16 units at a time.
MARLET_READS_PAST_END __attribute__((target("avx2"))) utf16_measure utf16_to_utf8_measure_avx2(
    const uint16_t *in) {
  if (reinterpret_cast<uintptr_t>(in) % sizeof(uint16_t) != 0) {
    return utf16_to_utf8_measure_plain(in);
  }
  const constants k = make_constants();
  size_t i = 0;
  size_t bytes = 0;
  __m256i extra = _mm256_setzero_si256();
  int pending = 0;
  // Plain steps up to the first aligned block, and again after a block that had to take them.
  if (utf8_size_steps_to_alignment(in, 32, i, bytes)) return {i, bytes};
  for (;;) {
    // Blocks without a zero unit or a surrogate: one byte a unit, and the extra ones counted in
    // the lanes of extra.
    const size_t first_block = i;
    for (;;) {
      const __m256i first = _mm256_load_si256(reinterpret_cast<const __m256i *>(in + i));
      // A mask, not a vector test: valgrind follows the definedness of each lane through it,
      // and the block with the zero unit has undefined lanes after the string.
      if (_mm256_movemask_epi8(zero_or_surrogate_lanes(first, k)) != 0) break;
      extra = add_extra_bytes(extra, first, k);
      i += block;
      // The second block is read only once the first has shown no zero unit.
      const __m256i second = _mm256_load_si256(reinterpret_cast<const __m256i *>(in + i));
      if (_mm256_movemask_epi8(zero_or_surrogate_lanes(second, k)) != 0) break;
      extra = add_extra_bytes(extra, second, k);
      i += block;
      if (++pending == 4096) {  // at most 4 a lane each pass
        bytes += sum_lanes(extra);
        extra = _mm256_setzero_si256();
        pending = 0;
      }
    }
    bytes += i - first_block;
    // A pair may end one unit past the block, and the next block then begins unaligned.
    if (utf8_size_steps_to_zero(in, i + block, i, bytes) ||
        utf8_size_steps_to_alignment(in, 32, i, bytes)) {
      break;
    }
  }
  return {i, bytes + sum_lanes(extra)};
}

// A block below 0x800 is laid out in 2-byte slots and packed by a shuffle, any other block
// without a surrogate in 4-byte slots, 4 units to a lane; a block with a surrogate takes the
// plain steps. Each lane stores 16 bytes of which at least 8 (4) are its own, so up to 12 bytes
// past the block's encoding are written over: the block after it, which every pass of the loops
// leaves (a whole one), fills them.
AVX2 size_t utf16_to_utf8_encode_avx2(const uint16_t *in, size_t length, char *out_chars) {
  const constants k = make_constants();
  auto *const start = reinterpret_cast<unsigned char *>(out_chars);
  unsigned char *out = start;
  size_t i = 0;
  while (i + 2 * block <= length) {
    const __m256i units = load_units(in + i);
    const __m256i flags_from_0x80 = _mm256_adds_epu16(units, k.bias_from_0x80);
    const __m256i flags_from_0x800 = _mm256_adds_epu16(units, k.bias_from_0x800);
    const uint32_t from_0x800 = lane_flags(flags_from_0x800);
    const __m256i non_ascii = _mm256_srai_epi16(flags_from_0x80, 15);
    if (from_0x800 == 0) {
      out = encode_block_below_0x800(units, non_ascii, k, out);
      i += block;
      // Then pairs of blocks below 0x800, the common case of Latin text, with one test a pair.
      while (i + 3 * block <= length) {
        const __m256i first = load_units(in + i);
        const __m256i second = load_units(in + i + block);
        if (lane_flags(_mm256_or_si256(_mm256_adds_epu16(first, k.bias_from_0x800),
                                       _mm256_adds_epu16(second, k.bias_from_0x800))) != 0) {
          break;
        }
        out = encode_block_below_0x800(
            first, _mm256_srai_epi16(_mm256_adds_epu16(first, k.bias_from_0x80), 15), k, out);
        out = encode_block_below_0x800(
            second, _mm256_srai_epi16(_mm256_adds_epu16(second, k.bias_from_0x80), 15), k, out);
        i += 2 * block;
      }
    } else if (!any_lane_set(surrogate_lanes(units, k))) {
      const uint32_t index = lane_flags(flags_from_0x80) >> 1 | from_0x800;  // two bits a unit
      const __m256i three = _mm256_srai_epi16(flags_from_0x800, 15);
      out = encode_below_0x10000(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(units)),
                                 _mm256_cvtepi16_epi32(_mm256_castsi256_si128(non_ascii)),
                                 _mm256_cvtepi16_epi32(_mm256_castsi256_si128(three)),
                                 index & 0xFFFF, k, out);
      out = encode_below_0x10000(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(units, 1)),
                                 _mm256_cvtepi16_epi32(_mm256_extracti128_si256(non_ascii, 1)),
                                 _mm256_cvtepi16_epi32(_mm256_extracti128_si256(three, 1)),
                                 index >> 16, k, out);
      i += block;
    } else {
      for (const size_t end = i + block; i < end;) out = utf8_encode_step(in, length, i, out);
    }
  }
  while (i < length) out = utf8_encode_step(in, length, i, out);
  return static_cast<size_t>(out - start);
}

}  // namespace marlet_kernels
