// utftolatin's runs of ASCII and two-byte characters, 32 bytes at a time with AVX2.

#include <array>

#include <marlet_common/byte_masks_avx2.h>

#include "utf8_to_latin_kernel.h"
#include "utf8_to_latin_runs.h"

namespace marlet {
namespace {

namespace simd = marlet_common::avx2;

constexpr size_t block_bytes = 32;

// For each set of bytes to keep out of 8 (bit i for byte i): the shuffle that packs them to
// the front, and how many there are. Built by the compiler, so nothing runs at load time.
struct pack_entry {
  uint64_t shuffle;
  uint8_t count;
};

constexpr std::array<pack_entry, 256> make_pack_table() {
  std::array<pack_entry, 256> table{};
  for (unsigned keep = 0; keep < 256; ++keep) {
    uint64_t shuffle = 0;
    uint8_t count = 0;
    for (unsigned byte = 0; byte < 8; ++byte) {
      if ((keep >> byte) & 1) shuffle |= uint64_t{byte} << (8 * count++);
    }
    table[keep] = {shuffle, count};
  }
  return table;
}

constexpr std::array<pack_entry, 256> pack_table = make_pack_table();

// Writes the output of the first run bytes of block v (a run of ASCII and two-byte
// characters) to out, and up to 32 bytes in all; returns the count that belongs to the run.
MARLET_AVX2 size_t decode_run(__m256i v, uint32_t lead_bits, unsigned run, uint8_t *out) {
  const __m256i cont = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0xC0)), v);
  // Each byte's predecessor: the lanes are joined by hand, AVX2 shifts only within 16 bytes.
  const __m256i before = _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 15);
  // A second byte gives its six low bits and its lead's two lowest above them.
  const __m256i lead_low =
      _mm256_and_si256(_mm256_slli_epi16(before, 6), _mm256_set1_epi8(static_cast<char>(0xC0)));
  const __m256i decoded = _mm256_or_si256(_mm256_and_si256(v, _mm256_set1_epi8(0x3F)), lead_low);
  const __m256i bytes = _mm256_blendv_epi8(v, decoded, cont);
  // Drop the leads, 8 bytes at a time: each lane packs its two halves separately.
  const uint32_t keep = ~lead_bits & static_cast<uint32_t>((uint64_t{1} << run) - 1);
  const pack_entry &p0 = pack_table[keep & 0xFF];
  const pack_entry &p1 = pack_table[(keep >> 8) & 0xFF];
  const pack_entry &p2 = pack_table[(keep >> 16) & 0xFF];
  const pack_entry &p3 = pack_table[keep >> 24];
  constexpr uint64_t upper_half = 0x0808080808080808u;
  const __m256i shuffle = _mm256_set_epi64x(
      static_cast<long long>(p3.shuffle + upper_half), static_cast<long long>(p2.shuffle),
      static_cast<long long>(p1.shuffle + upper_half), static_cast<long long>(p0.shuffle));
  const __m256i packed = _mm256_shuffle_epi8(bytes, shuffle);
  const __m128i low = _mm256_castsi256_si128(packed);
  const __m128i high = _mm256_extracti128_si256(packed, 1);
  uint8_t *at = out;
  _mm_storel_epi64(reinterpret_cast<__m128i *>(at), low);
  at += p0.count;
  _mm_storel_epi64(reinterpret_cast<__m128i *>(at), _mm_unpackhi_epi64(low, low));
  at += p1.count;
  _mm_storel_epi64(reinterpret_cast<__m128i *>(at), high);
  at += p2.count;
  _mm_storel_epi64(reinterpret_cast<__m128i *>(at), _mm_unpackhi_epi64(high, high));
  at += p3.count;
  return static_cast<size_t>(at - out);
}

MARLET_AVX2 size_t decode_runs(const uint8_t *in, size_t length, size_t start, uint8_t *out,
                               size_t *written) {
  size_t i = start;
  size_t w = *written;
  while (length - i >= block_bytes) {
    if (length - i >= 2 * block_bytes) {
      const __m256i a = simd::load(in + i);
      const __m256i b = simd::load(in + i + block_bytes);
      if (simd::non_ascii(_mm256_or_si256(a, b)) == 0) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + w), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + w + block_bytes), b);
        i += 2 * block_bytes;
        w += 2 * block_bytes;
        continue;
      }
    }
    const __m256i v = simd::load(in + i);
    const uint32_t non_ascii = simd::non_ascii(v);
    if (non_ascii == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + w), v);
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
    // Output never outruns input, so the bytes written stay below out + i + 32.
    w += decode_run(v, lead, run, out + w);
    i += run;
  }
  *written = w;
  return i;
}

}  // namespace

size_t utf8_to_latin_avx2(const uint8_t *in, size_t length, uint8_t *out) {
  return utf8_to_latin_in_runs(in, length, out, decode_runs, block_bytes);
}

}  // namespace marlet
