// utftolatin's runs of ASCII and two-byte characters, 32 bytes at a time with AVX2.

#include "byte_masks_avx2.h"

#include "utf8_to_latin_kernels.h"
#include "utf8_to_latin_runs.h"

namespace marlet_kernels {
namespace {

namespace simd = marlet_kernels::avx2;

constexpr size_t block_bytes = 32;

// For each set of bytes to keep out of 8 (bit i for byte i): the shuffle that packs them to
// the front, and how many there are. Built by the compiler, so nothing runs at load time.
struct pack_tables {
  uint64_t shuffle[256];
  uint8_t count[256];
};

constexpr pack_tables make_pack_tables() {
  pack_tables tables{};
  for (unsigned keep = 0; keep < 256; ++keep) {
    uint64_t shuffle = 0;
    uint8_t count = 0;
    for (unsigned byte = 0; byte < 8; ++byte) {
      if ((keep >> byte) & 1) shuffle |= uint64_t{byte} << (8 * count++);
    }
    tables.shuffle[keep] = shuffle;
    tables.count[keep] = count;
  }
  return tables;
}

constexpr pack_tables pack = make_pack_tables();

// Writes the output of the bytes of block v marked in keep (ASCII bytes and second bytes; the
// leads are left out) to out, and up to 32 bytes in all; returns the count of the kept.
// decoded holds the block with each second byte decoded.
MARLET_AVX2 inline __attribute__((always_inline)) size_t pack_block(__m256i decoded, uint32_t keep,
                                                                    uint8_t *out) {
  // Text of two-byte characters only keeps every other byte: a plain pack does it.
  if (keep == 0xAAAAAAAAu || keep == 0x55555555u) {
    const __m256i words = keep == 0xAAAAAAAAu ? _mm256_srli_epi16(decoded, 8)
                                              : _mm256_and_si256(decoded, _mm256_set1_epi16(0xFF));
    const __m256i packed = _mm256_packus_epi16(words, words);  // 8 bytes per 64-bit half
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm256_castsi256_si128(packed));
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 8), _mm256_extracti128_si256(packed, 1));
    return 16;
  }
  // Otherwise 8 bytes at a time: each lane packs its two halves separately.
  const unsigned k0 = keep & 0xFF, k1 = (keep >> 8) & 0xFF, k2 = (keep >> 16) & 0xFF,
                 k3 = keep >> 24;
  constexpr uint64_t upper_half = 0x0808080808080808u;
  const __m256i shuffle = _mm256_set_epi64x(static_cast<long long>(pack.shuffle[k3] + upper_half),
                                            static_cast<long long>(pack.shuffle[k2]),
                                            static_cast<long long>(pack.shuffle[k1] + upper_half),
                                            static_cast<long long>(pack.shuffle[k0]));
  const __m256i packed = _mm256_shuffle_epi8(decoded, shuffle);
  const __m128i low = _mm256_castsi256_si128(packed);
  const __m128i high = _mm256_extracti128_si256(packed, 1);
  uint8_t *at = out;
  _mm_storel_epi64(reinterpret_cast<__m128i *>(at), low);
  at += pack.count[k0];
  _mm_storel_epi64(reinterpret_cast<__m128i *>(at), _mm_unpackhi_epi64(low, low));
  at += pack.count[k1];
  _mm_storel_epi64(reinterpret_cast<__m128i *>(at), high);
  at += pack.count[k2];
  _mm_storel_epi64(reinterpret_cast<__m128i *>(at), _mm_unpackhi_epi64(high, high));
  at += pack.count[k3];
  return static_cast<size_t>(at - out);
}

// Where the run decoder stands: the next input and output positions, and whether the byte
// before in + i is a lead whose second byte is in[i].
struct position {
  size_t i, w;
  uint32_t after_lead;
};

// Takes the 32-byte block v at in + at.i. A whole block that is a run moves on by the whole
// block, even when its last byte is a lead, so that where the next block starts never waits
// for this one's masks. Returns false, at the end of the run, if the block is not one.
MARLET_AVX2 inline __attribute__((always_inline)) bool take_block(const uint8_t *in, __m256i v,
                                                                  uint8_t *out, position &at) {
  // Signed compares: 80..BF lie below C0; C2..DF, moved by BE, become 80..9D, below 9E.
  const __m256i cont = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0xC0)), v);
  const __m256i lead =
      _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x9E)),
                        _mm256_add_epi8(v, _mm256_set1_epi8(static_cast<char>(0xBE))));
  two_byte_block block;
  block.cont = static_cast<uint32_t>(_mm256_movemask_epi8(cont));
  block.lead = static_cast<uint32_t>(_mm256_movemask_epi8(lead));
  block.other = simd::non_ascii(v) & ~block.cont & ~block.lead;
  block.after_lead = at.after_lead;
  // Each byte's predecessor: read again one byte earlier, except at the very start of the
  // text, where nothing before the first byte is taken.
  const __m256i before = at.i != 0
                             ? simd::load(in + at.i - 1)
                             : _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 15);
  // A second byte gives its six low bits and its lead's two lowest above them.
  const __m256i lead_low =
      _mm256_and_si256(_mm256_slli_epi16(before, 6), _mm256_set1_epi8(static_cast<char>(0xC0)));
  const __m256i decoded = _mm256_blendv_epi8(
      v, _mm256_or_si256(_mm256_and_si256(v, _mm256_set1_epi8(0x3F)), lead_low), cont);
  // Output never outruns input, so the bytes written stay below out + i + 32.
  const uint32_t faults = block.faults();
  if (faults == 0) {
    at.w += pack_block(decoded, ~block.lead, out + at.w);
    at.after_lead = block.lead_at_end(block_bytes);
    at.i += block_bytes;
    return true;
  }
  const long run = block.run_before(faults);
  if (run > 0) {
    const uint32_t in_run = static_cast<uint32_t>((uint64_t{1} << run) - 1);
    at.w += pack_block(decoded, ~block.lead & in_run, out + at.w);
  }
  at.i = static_cast<size_t>(static_cast<long>(at.i) + run);
  at.after_lead = 0;
  return false;
}

MARLET_AVX2 size_t decode_runs(const uint8_t *in, size_t length, size_t start, uint8_t *out,
                               size_t *written) {
  position at{start, *written, 0};
  // 64 bytes at a time: copied when they are ASCII, else taken as two blocks without further
  // tests, which text with an accent every few words would mispredict.
  while (length - at.i >= 2 * block_bytes) {
    const __m256i a = simd::load(in + at.i);
    const __m256i b = simd::load(in + at.i + block_bytes);
    if (at.after_lead == 0 && simd::non_ascii(_mm256_or_si256(a, b)) == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + at.w), a);
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + at.w + block_bytes), b);
      // Moving on by a little less the first time aligns the output for the stores that
      // follow: stores that straddle cache lines would halve the speed of a copy.
      const size_t step =
          2 * block_bytes - (reinterpret_cast<uintptr_t>(out + at.w) & (block_bytes - 1));
      at.i += step;
      at.w += step;
      // The text has turned to ASCII: 128 bytes at a time while it lasts.
      while (length - at.i >= 4 * block_bytes) {
        const uint8_t *p = in + at.i;
        const __m256i c = simd::load(p), d = simd::load(p + 32), e = simd::load(p + 64),
                      f = simd::load(p + 96);
        if (simd::non_ascii(_mm256_or_si256(_mm256_or_si256(c, d), _mm256_or_si256(e, f))) != 0) {
          break;
        }
        uint8_t *o = out + at.w;
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o), c);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o + 32), d);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o + 64), e);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(o + 96), f);
        at.i += 4 * block_bytes;
        at.w += 4 * block_bytes;
      }
      continue;
    }
    if (!take_block(in, a, out, at) || !take_block(in, b, out, at)) return *written = at.w, at.i;
  }
  if (length - at.i >= block_bytes && !take_block(in, simd::load(in + at.i), out, at)) {
    return *written = at.w, at.i;
  }
  // A lead left waiting is the state machine's, in lead position.
  *written = at.w;
  return at.i - at.after_lead;
}

}  // namespace

size_t utf8_to_latin_avx2(const uint8_t *in, size_t length, uint8_t *out) {
  return utf8_to_latin_in_runs(in, length, out, decode_runs, block_bytes);
}

}  // namespace marlet_kernels
