// UTF-8 validation 64 bytes at a time with AVX2, by nibble lookups.
//
// Every fault of UTF-8 shows in one pair of neighbouring bytes, except a missing or extra third
// or fourth byte. A pair's fault depends on three nibbles: the high and low nibble of the first
// byte and the high nibble of the second. Each kind of fault is a product of three sets of
// nibbles, so three 16-entry lookups, one per nibble, each give the kinds possible for that
// nibble, and their AND gives the faults of the pair. The third and fourth bytes are checked by
// position: they must follow a lead two or three bytes back, and be continuation bytes after a
// continuation byte, which is what the last kind of pair fault flags.

#include <array>
#include <cstring>

#include "byte_masks_avx2.h"
#include "reads_past_end.h"

#include "utf8_validation_kernels.h"

namespace marlet_kernels {
namespace {

namespace simd = marlet_kernels::avx2;

constexpr size_t block_bytes = 64;

// A set of nibble values, bit n for nibble n.
constexpr uint16_t nibbles(unsigned low, unsigned high) {
  uint16_t set = 0;
  for (unsigned n = low; n <= high; ++n) set = static_cast<uint16_t>(set | 1u << n);
  return set;
}

struct pair_fault {
  uint16_t first_high, first_low, second_high;
};

constexpr uint16_t any = nibbles(0x0, 0xF);

// One bit each; the bit 7 kind, two continuation bytes in a row, is a fault only where no third
// or fourth byte is due.
constexpr pair_fault pair_faults[8] = {
    // A lead without a continuation byte after it.
    {nibbles(0xC, 0xF), any, static_cast<uint16_t>(nibbles(0x0, 0x7) | nibbles(0xC, 0xF))},
    // A continuation byte after ASCII.
    {nibbles(0x0, 0x7), any, nibbles(0x8, 0xB)},
    // E0 80..9F: a three-byte form of a smaller value.
    {nibbles(0xE, 0xE), nibbles(0x0, 0x0), nibbles(0x8, 0x9)},
    // F4 90..BF and F5..FF 90..BF: above U+10FFFF.
    {nibbles(0xF, 0xF), nibbles(0x4, 0xF), nibbles(0x9, 0xB)},
    // ED A0..BF: a surrogate.
    {nibbles(0xE, 0xE), nibbles(0xD, 0xD), nibbles(0xA, 0xB)},
    // C0 and C1: two-byte forms of ASCII.
    {nibbles(0xC, 0xC), nibbles(0x0, 0x1), nibbles(0x8, 0xB)},
    // F0 80..8F (a four-byte form of a smaller value) and F5..FF 80..8F (too large).
    {nibbles(0xF, 0xF), static_cast<uint16_t>(nibbles(0x0, 0x0) | nibbles(0x5, 0xF)),
     nibbles(0x8, 0x8)},
    // Two continuation bytes in a row.
    {nibbles(0x8, 0xB), any, nibbles(0x8, 0xB)},
};
constexpr uint8_t two_continuations = 0x80;

enum class nibble_of { first_high, first_low, second_high };

constexpr std::array<uint8_t, 16> lookup_table(nibble_of which) {
  std::array<uint8_t, 16> table{};
  for (unsigned n = 0; n < 16; ++n) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      const pair_fault &f = pair_faults[bit];
      const uint16_t set = which == nibble_of::first_high  ? f.first_high
                           : which == nibble_of::first_low ? f.first_low
                                                           : f.second_high;
      if ((set >> n) & 1) table[n] = static_cast<uint8_t>(table[n] | 1u << bit);
    }
  }
  return table;
}

constexpr std::array<uint8_t, 16> first_high_table = lookup_table(nibble_of::first_high);
constexpr std::array<uint8_t, 16> first_low_table = lookup_table(nibble_of::first_low);
constexpr std::array<uint8_t, 16> second_high_table = lookup_table(nibble_of::second_high);

// The lowest value that, in the last bytes of a block, leaves a sequence open: any lead in the
// last byte, a three- or four-byte lead in the one before, a four-byte lead before that.
constexpr std::array<uint8_t, 32> open_at_end = [] {
  std::array<uint8_t, 32> limits{};
  for (uint8_t &limit : limits) limit = 0xFF;
  limits[29] = 0xF0 - 1;
  limits[30] = 0xE0 - 1;
  limits[31] = 0xC0 - 1;
  return limits;
}();

// How much of a lead the last block may leave open for the next to take the two-byte check:
// nothing in the two bytes before its last, at most a two-byte lead (C0..DF, at most 0x20
// above BF) in the last. An open C0 or C1 goes to the two-byte check too, which refuses it.
constexpr std::array<uint8_t, 32> two_byte_open = [] {
  std::array<uint8_t, 32> limits{};
  for (uint8_t &limit : limits) limit = 0xFF;
  limits[29] = 0;
  limits[30] = 0;
  limits[31] = 0xDF - 0xBF;
  return limits;
}();

MARLET_AVX2 inline __m256i load_table(const std::array<uint8_t, 32> &t) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(t.data()));
}

MARLET_AVX2 inline __m256i table(const std::array<uint8_t, 16> &t) {
  return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i *>(t.data())));
}

// The bytes of input, each moved back by n, with the last of previous coming in at the front.
template <int n>
MARLET_AVX2 inline __m256i earlier(__m256i input, __m256i previous) {
  return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - n);
}

MARLET_AVX2 inline __m256i high_nibbles(__m256i v) {
  return _mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F));
}

struct checker {
  __m256i faults;
  __m256i previous;  // the 32 bytes before the next block
  __m256i open;      // nonzero where the last block left a lead open

  MARLET_AVX2 checker()
      : faults(_mm256_setzero_si256()),
        previous(_mm256_setzero_si256()),
        open(_mm256_setzero_si256()) {}

  // The faults of the 32 bytes of input, which follow prev.
  MARLET_AVX2 inline __m256i faults_of(__m256i input, __m256i prev) const {
    const __m256i prev1 = earlier<1>(input, prev);
    const __m256i first_high = _mm256_shuffle_epi8(table(first_high_table), high_nibbles(prev1));
    const __m256i first_low = _mm256_shuffle_epi8(table(first_low_table),
                                                  _mm256_and_si256(prev1, _mm256_set1_epi8(0x0F)));
    const __m256i second_high = _mm256_shuffle_epi8(table(second_high_table), high_nibbles(input));
    const __m256i pair = _mm256_and_si256(_mm256_and_si256(first_high, first_low), second_high);
    // A third byte is due two bytes after E0..FF, a fourth three bytes after F0..FF: taking
    // 60 and 70 off leaves the high bit set exactly there.
    const __m256i third = _mm256_subs_epu8(earlier<2>(input, prev), _mm256_set1_epi8(0x60));
    const __m256i fourth = _mm256_subs_epu8(earlier<3>(input, prev), _mm256_set1_epi8(0x70));
    const __m256i due = _mm256_and_si256(_mm256_or_si256(third, fourth),
                                         _mm256_set1_epi8(static_cast<char>(two_continuations)));
    return _mm256_xor_si256(pair, due);
  }

  // The same for 32 bytes without a byte from E0 up, after bytes that leave at most a two-byte
  // lead open: a continuation byte must follow a lead C2..DF and nothing else, such a lead must
  // be followed by one, and C0 and C1 never stand anywhere. C0 and C1 are looked for among the
  // bytes before each byte of input, so that one left open by the last block is seen: the last
  // byte of input is seen in turn by the next block, or as a lead left open.
  MARLET_AVX2 inline __m256i two_byte_faults_of(__m256i input, __m256i prev) const {
    const __m256i prev1 = earlier<1>(input, prev);
    // Signed compares: 80..BF lie below C0; C2..DF, moved by BE, become 80..9D, below 9E.
    const __m256i cont = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0xC0)), input);
    const __m256i after_lead =
        _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x9E)),
                          _mm256_add_epi8(prev1, _mm256_set1_epi8(static_cast<char>(0xBE))));
    const __m256i c0_c1 =
        _mm256_cmpeq_epi8(_mm256_and_si256(prev1, _mm256_set1_epi8(static_cast<char>(0xFE))),
                          _mm256_set1_epi8(static_cast<char>(0xC0)));
    return _mm256_or_si256(_mm256_xor_si256(cont, after_lead), c0_c1);
  }

  // Takes the next 64 bytes; true if they are ASCII.
  MARLET_AVX2 inline bool check(__m256i low, __m256i high) {
    if (simd::non_ascii(_mm256_or_si256(low, high)) == 0) {
      // Only a sequence left open by the last block can be broken.
      faults = _mm256_or_si256(faults, open);
      open = _mm256_setzero_si256();
      previous = high;
      return true;
    }
    const __m256i long_bytes =
        _mm256_subs_epu8(_mm256_max_epu8(low, high), _mm256_set1_epi8(static_cast<char>(0xDF)));
    const __m256i long_open = _mm256_subs_epu8(open, load_table(two_byte_open));
    const __m256i need_all = _mm256_or_si256(long_bytes, long_open);
    if (_mm256_testz_si256(need_all, need_all)) {
      faults = _mm256_or_si256(faults, two_byte_faults_of(low, previous));
      faults = _mm256_or_si256(faults, two_byte_faults_of(high, low));
    } else {
      faults = _mm256_or_si256(faults, faults_of(low, previous));
      faults = _mm256_or_si256(faults, faults_of(high, low));
    }
    open = _mm256_subs_epu8(high, load_table(open_at_end));
    previous = high;
    return false;
  }

  MARLET_AVX2 inline void check(const uint8_t *p) { check(simd::load(p), simd::load(p + 32)); }

  // No fault so far. Faults only accumulate, so the first one settles the answer: Latin text
  // handed in to be tested is refused at its first high byte, not after a scan to its end.
  MARLET_AVX2 inline bool clean() const { return _mm256_testz_si256(faults, faults) != 0; }

  // After the last block: a sequence still open is cut short.
  MARLET_AVX2 inline bool valid() {
    faults = _mm256_or_si256(faults, open);
    return _mm256_testz_si256(faults, faults) != 0;
  }
};

// 128 bytes that are all ASCII.
MARLET_AVX2 inline bool ascii_128(const uint8_t *p) {
  const __m256i all = _mm256_or_si256(_mm256_or_si256(simd::load(p), simd::load(p + 32)),
                                      _mm256_or_si256(simd::load(p + 64), simd::load(p + 96)));
  return simd::non_ascii(all) == 0;
}

// Bit i set when byte i of v is zero.
MARLET_AVX2 inline uint32_t zero_bytes(__m256i v) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
}

// Nonzero when v holds a byte that is not ASCII or is zero (which has no high bit either).
MARLET_AVX2 inline uint32_t not_plain_ascii(__m256i v) {
  return simd::non_ascii(_mm256_or_si256(v, _mm256_cmpeq_epi8(v, _mm256_setzero_si256())));
}

// The reads of utf8_valid_c_string_avx2, which may run past the text on purpose (see there).

MARLET_READS_PAST_END MARLET_AVX2 inline __m256i load_aligned(const uint8_t *p) {
  return _mm256_load_si256(reinterpret_cast<const __m256i *>(p));
}

// Checks the bytes from..end of the 64 at p as one block, with zeros around them (before the
// text a zero is ASCII and breaks nothing; after it, it shows a sequence cut short).
MARLET_AVX2 inline void check_part(checker &c, const uint8_t *p, size_t from, size_t end) {
  alignas(32) uint8_t part[block_bytes] = {};
  std::memcpy(part + from, p + from, end - from);
  c.check(part);
}

}  // namespace

MARLET_AVX2 bool utf8_valid_avx2(const unsigned char *in, size_t length) {
  checker c;
  size_t i = 0;
  while (length - i >= block_bytes) {
    if (_mm256_testz_si256(c.open, c.open)) {
      while (length - i >= 2 * block_bytes && ascii_128(in + i)) i += 2 * block_bytes;
      if (length - i < block_bytes) break;
    }
    c.check(in + i);
    if (!c.clean()) return false;
    i += block_bytes;
  }
  // The last bytes padded with zeros, which are ASCII: a sequence cut short by the end of the
  // text shows as a lead without its continuation bytes.
  alignas(32) uint8_t last[block_bytes] = {};
  std::memcpy(last, in + i, length - i);
  c.check(last);
  return c.valid();
}

// Reads whole aligned 32-byte pieces, each only when the one before it held no terminator, so
// each holds a byte of the text or its terminator: none reaches into a page, or a block of
// memory, that the text does not. Bytes before the text and after its terminator in the same
// pieces are ignored; the sanitizers would still report reading them.
MARLET_READS_PAST_END MARLET_AVX2 bool utf8_valid_c_string_avx2(const unsigned char *text) {
  checker c;
  const auto *p =
      reinterpret_cast<const uint8_t *>(reinterpret_cast<uintptr_t>(text) & ~uintptr_t{31});
  size_t from = static_cast<size_t>(text - p);  // bytes at p before the text
  for (;;) {
    const __m256i low = load_aligned(p);
    const uint32_t low_zeros = zero_bytes(low) >> from << from;
    if (low_zeros != 0) {
      check_part(c, p, from, static_cast<size_t>(__builtin_ctz(low_zeros)));
      return c.valid();
    }
    const __m256i high = load_aligned(p + 32);
    const uint32_t high_zeros = zero_bytes(high);
    if (high_zeros != 0) {
      check_part(c, p, from, 32 + static_cast<size_t>(__builtin_ctz(high_zeros)));
      return c.valid();
    }
    if (from != 0) {
      check_part(c, p, from, block_bytes);
      from = 0;
      p += block_bytes;
      continue;
    }
    const bool ascii = c.check(low, high);
    if (!ascii && !c.clean()) return false;
    p += block_bytes;
    // The text has turned to ASCII: on through it, with fewer tests, while it lasts.
    if (ascii) {
      for (;;) {
        const __m256i a = load_aligned(p);
        if (not_plain_ascii(a) != 0) break;
        const __m256i b = load_aligned(p + 32);
        if (not_plain_ascii(b) != 0) {
          c.previous = a;
          p += 32;
          break;
        }
        c.previous = b;
        p += block_bytes;
      }
    }
  }
}

}  // namespace marlet_kernels
