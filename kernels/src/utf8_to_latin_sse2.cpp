// utftolatin's runs of ASCII and two-byte characters, 16 bytes at a time with SSE2.

#include "byte_masks_sse2.h"

#include "utf8_to_latin_kernels.h"
#include "utf8_to_latin_runs.h"

namespace marlet_kernels {
namespace {

namespace simd = marlet_kernels::sse2;

constexpr size_t block_bytes = 16;

// Moves every byte left by the count in the same lane of shift (0 to 8), bit by bit from the
// lowest: bytes keep their order and never land on each other.
template <int step>
__m128i shift_left_by_step(__m128i bytes, __m128i &shift) {
  const __m128i bit = _mm_set1_epi8(step);
  const __m128i moving = _mm_cmpeq_epi8(_mm_and_si128(shift, bit), bit);
  shift = _mm_or_si128(_mm_andnot_si128(moving, shift),
                       _mm_srli_si128(_mm_and_si128(moving, shift), step));
  return _mm_or_si128(_mm_andnot_si128(moving, bytes),
                      _mm_srli_si128(_mm_and_si128(moving, bytes), step));
}

// Writes the output of block v to out, all 16 bytes of it: ASCII bytes and second bytes
// decoded, in order, with every lead left out. before holds each byte's predecessor. Returns
// the number of bytes that are not leads, up to the end of the block.
size_t decode_block(__m128i v, __m128i before, uint8_t *out) {
  const __m128i lead = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC1))),
                                     _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(0xE0)), v));
  const __m128i cont = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(0xC0)), v);
  // A second byte gives its six low bits and its lead's two lowest above them.
  const __m128i lead_low =
      _mm_and_si128(_mm_slli_epi16(before, 6), _mm_set1_epi8(static_cast<char>(0xC0)));
  const __m128i decoded = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi8(0x3F)), lead_low);
  __m128i bytes =
      _mm_andnot_si128(lead, _mm_or_si128(_mm_andnot_si128(cont, v), _mm_and_si128(cont, decoded)));
  // Each byte after a lead moves left by the number of leads before it.
  __m128i shift = _mm_and_si128(lead, _mm_set1_epi8(1));
  shift = _mm_add_epi8(shift, _mm_slli_si128(shift, 1));
  shift = _mm_add_epi8(shift, _mm_slli_si128(shift, 2));
  shift = _mm_add_epi8(shift, _mm_slli_si128(shift, 4));
  shift = _mm_add_epi8(shift, _mm_slli_si128(shift, 8));
  const unsigned leads = static_cast<unsigned>(_mm_extract_epi16(shift, 7)) >> 8;
  shift = _mm_andnot_si128(lead, shift);
  bytes = shift_left_by_step<1>(bytes, shift);
  bytes = shift_left_by_step<2>(bytes, shift);
  bytes = shift_left_by_step<4>(bytes, shift);
  bytes = shift_left_by_step<8>(bytes, shift);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out), bytes);
  return block_bytes - leads;
}

// Where the run decoder stands: the next input and output positions, and whether the byte
// before in + i is a lead whose second byte is in[i].
struct position {
  size_t i, w;
  uint32_t after_lead;
};

// Takes the 16-byte block v at in + at.i. A whole block that is a run moves on by the whole
// block, even when its last byte is a lead, so that where the next block starts never waits
// for this one's masks. Returns false, at the end of the run, if the block is not one.
inline bool take_block(const uint8_t *in, __m128i v, uint8_t *out, position &at) {
  const uint32_t non_ascii = simd::non_ascii(v);
  const uint32_t from_c0 = simd::at_least(v, 0xC0);
  const uint32_t from_c2 = simd::at_least(v, 0xC2);
  const uint32_t from_e0 = simd::at_least(v, 0xE0);
  two_byte_block block;
  block.cont = non_ascii & ~from_c0;
  block.lead = from_c2 & ~from_e0;
  block.other = non_ascii & ~block.cont & ~block.lead;
  block.after_lead = at.after_lead;
  // Each byte's predecessor: read again one byte earlier, except at the very start of the
  // text, where nothing before the first byte is taken.
  const __m128i before = at.i != 0 ? simd::load(in + at.i - 1) : _mm_slli_si128(v, 1);
  const uint32_t faults = block.faults();
  // Output never outruns input, so the 16 bytes written stay below out + i + 16.
  if (faults == 0) {
    at.w += decode_block(v, before, out + at.w);
    at.after_lead = block.lead_at_end(block_bytes);
    at.i += block_bytes;
    return true;
  }
  const long run = block.run_before(faults);
  if (run > 0) {
    // The bytes of the block after the run are written too, and overwritten later.
    decode_block(v, before, out + at.w);
    const uint32_t leads_in_run = block.lead & ((1u << run) - 1);
    at.w += static_cast<size_t>(run) - static_cast<size_t>(__builtin_popcount(leads_in_run));
  }
  at.i = static_cast<size_t>(static_cast<long>(at.i) + run);
  at.after_lead = 0;
  return false;
}

size_t decode_runs(const uint8_t *in, size_t length, size_t start, uint8_t *out, size_t *written) {
  position at{start, *written, 0};
  // 64 bytes at a time: copied when they are ASCII, else taken as four blocks without further
  // tests, which text with an accent every few words would mispredict.
  while (length - at.i >= 4 * block_bytes) {
    const uint8_t *p = in + at.i;
    const __m128i a = simd::load(p), b = simd::load(p + 16), c = simd::load(p + 32),
                  d = simd::load(p + 48);
    if (at.after_lead == 0 &&
        simd::non_ascii(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) == 0) {
      uint8_t *o = out + at.w;
      _mm_storeu_si128(reinterpret_cast<__m128i *>(o), a);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 16), b);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 32), c);
      _mm_storeu_si128(reinterpret_cast<__m128i *>(o + 48), d);
      // Moving on by a little less the first time aligns the output for the stores that
      // follow: stores that straddle cache lines would halve the speed of a copy.
      const size_t step = 4 * block_bytes - (reinterpret_cast<uintptr_t>(o) & (block_bytes - 1));
      at.i += step;
      at.w += step;
      continue;
    }
    if (!take_block(in, a, out, at) || !take_block(in, b, out, at) || !take_block(in, c, out, at) ||
        !take_block(in, d, out, at)) {
      return *written = at.w, at.i;
    }
  }
  while (length - at.i >= block_bytes) {
    if (!take_block(in, simd::load(in + at.i), out, at)) return *written = at.w, at.i;
  }
  // A lead left waiting is the state machine's, in lead position.
  *written = at.w;
  return at.i - at.after_lead;
}

}  // namespace

size_t utf8_to_latin_sse2(const uint8_t *in, size_t length, uint8_t *out) {
  return utf8_to_latin_in_runs(in, length, out, decode_runs, block_bytes);
}

}  // namespace marlet_kernels
