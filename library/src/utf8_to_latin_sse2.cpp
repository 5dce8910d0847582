// utftolatin's runs of ASCII and two-byte characters, 16 bytes at a time with SSE2.

#include <marlet_common/byte_masks_sse2.h>

#include "utf8_to_latin_kernel.h"
#include "utf8_to_latin_runs.h"

namespace marlet {
namespace {

namespace simd = marlet_common::sse2;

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

// Writes the output of the first run bytes of block v (a run of ASCII and two-byte
// characters) to out, and up to 16 bytes in all; returns the count that belongs to the run.
size_t decode_run(__m128i v, uint32_t lead_bits, unsigned run, uint8_t *out) {
  const __m128i lead = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(0xC1))),
                                     _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(0xE0)), v));
  const __m128i cont = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(0xC0)), v);
  // A second byte gives its six low bits and its lead's two lowest above them.
  const __m128i lead_low = _mm_and_si128(_mm_slli_epi16(_mm_slli_si128(v, 1), 6),
                                         _mm_set1_epi8(static_cast<char>(0xC0)));
  const __m128i decoded = _mm_or_si128(_mm_and_si128(v, _mm_set1_epi8(0x3F)), lead_low);
  __m128i bytes =
      _mm_andnot_si128(lead, _mm_or_si128(_mm_andnot_si128(cont, v), _mm_and_si128(cont, decoded)));
  // Each byte after a lead moves left by the number of leads before it.
  __m128i shift = _mm_and_si128(lead, _mm_set1_epi8(1));
  shift = _mm_add_epi8(shift, _mm_slli_si128(shift, 1));
  shift = _mm_add_epi8(shift, _mm_slli_si128(shift, 2));
  shift = _mm_add_epi8(shift, _mm_slli_si128(shift, 4));
  shift = _mm_add_epi8(shift, _mm_slli_si128(shift, 8));
  shift = _mm_andnot_si128(lead, shift);
  bytes = shift_left_by_step<1>(bytes, shift);
  bytes = shift_left_by_step<2>(bytes, shift);
  bytes = shift_left_by_step<4>(bytes, shift);
  bytes = shift_left_by_step<8>(bytes, shift);
  _mm_storeu_si128(reinterpret_cast<__m128i *>(out), bytes);
  const uint32_t leads_in_run = lead_bits & ((1u << run) - 1);
  return run - static_cast<unsigned>(__builtin_popcount(leads_in_run));
}

size_t decode_runs(const uint8_t *in, size_t length, size_t start, uint8_t *out, size_t *written) {
  size_t i = start;
  size_t w = *written;
  while (length - i >= block_bytes) {
    const __m128i v = simd::load(in + i);
    const uint32_t non_ascii = simd::non_ascii(v);
    if (non_ascii == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + w), v);
      i += block_bytes;
      w += block_bytes;
      continue;
    }
    const uint32_t from_c0 = simd::at_least(v, 0xC0);
    const uint32_t from_c2 = simd::at_least(v, 0xC2);
    const uint32_t from_e0 = simd::at_least(v, 0xE0);
    const uint32_t cont = non_ascii & ~from_c0;
    const uint32_t lead = from_c2 & ~from_e0;
    const unsigned run = two_byte_run_length(lead, cont, non_ascii & ~cont & ~lead, block_bytes);
    if (run == 0) break;
    // Output never outruns input, so the 16 bytes written stay below out + i + 16.
    w += decode_run(v, lead, run, out + w);
    i += run;
  }
  *written = w;
  return i;
}

}  // namespace

size_t utf8_to_latin_sse2(const uint8_t *in, size_t length, uint8_t *out) {
  return utf8_to_latin_in_runs(in, length, out, decode_runs, block_bytes);
}

}  // namespace marlet
