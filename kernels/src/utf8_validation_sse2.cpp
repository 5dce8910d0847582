// UTF-8 validation 64 bytes at a time with SSE2, which has no byte lookup: the rules of
// well-formed UTF-8 as bit operations on masks of the block (bit i for byte i).
//
// Continuation bytes must stand exactly where the leads before them expect them, the leads C0,
// C1 and F5 to FF are never allowed, and after E0, ED, F0 and F4 the second byte has a narrower
// range. Checked together these are the whole definition: walking from the start, every lead
// then owns exactly the continuation bytes that follow it.

#include <cstdint>
#include <cstring>

#include "byte_masks_sse2.h"

#include "utf8_validation_kernels.h"

namespace marlet_kernels {
namespace {

namespace simd = marlet_kernels::sse2;

constexpr size_t block_bytes = 64;

// What a block leaves to the next: the continuation bytes that its last leads expect at the
// next block's first three bytes, and whether it ended with a lead that limits the next
// block's first byte (bit 0 each). Each of those leads also expects a continuation byte there.
struct utf8_block_carry {
  uint64_t expected = 0;
  uint64_t after_e0 = 0, after_ed = 0, after_f0 = 0, after_f4 = 0;

  bool limits_next() const { return (after_e0 | after_ed | after_f0 | after_f4) != 0; }
};

// Masks of the bytes at least the named value, or equal to it.
struct utf8_block_masks {
  uint64_t non_ascii, from_90, from_a0, from_c0, from_c2, from_e0, from_f0, from_f5;
  uint64_t is_e0, is_ed, is_f0, is_f4;
};

// Faults of a block of ASCII: only a sequence of the last block can be broken.
inline uint64_t ascii_block_faults(utf8_block_carry &carry) {
  const uint64_t faults = carry.expected;
  carry = {};
  return faults;
}

// Faults of a block without a byte from E0 up, when the last block limits none of its bytes.
inline uint64_t two_byte_block_faults(uint64_t non_ascii, uint64_t from_c0, uint64_t from_c2,
                                      utf8_block_carry &carry) {
  const uint64_t cont = non_ascii & ~from_c0;
  const uint64_t expected = (from_c2 << 1) | carry.expected;
  carry = {};
  carry.expected = from_c2 >> 63;
  return (cont ^ expected) | (from_c0 & ~from_c2);
}

// Faults of any block.
inline uint64_t block_faults(const utf8_block_masks &m, utf8_block_carry &carry) {
  const uint64_t cont = m.non_ascii & ~m.from_c0;
  const uint64_t leads = m.from_c2 & ~m.from_f5;       // two to four bytes
  const uint64_t long_leads = m.from_e0 & ~m.from_f5;  // three or four
  const uint64_t four_leads = m.from_f0 & ~m.from_f5;
  const uint64_t never = (m.from_c0 & ~m.from_c2) | m.from_f5;
  const uint64_t expected = (leads << 1) | (long_leads << 2) | (four_leads << 3) | carry.expected;
  const uint64_t after_e0 = (m.is_e0 << 1) | carry.after_e0;  // must be A0..BF
  const uint64_t after_ed = (m.is_ed << 1) | carry.after_ed;  // 80..9F
  const uint64_t after_f0 = (m.is_f0 << 1) | carry.after_f0;  // 90..BF
  const uint64_t after_f4 = (m.is_f4 << 1) | carry.after_f4;  // 80..8F
  const uint64_t out_of_range = (after_e0 & ~m.from_a0) | (after_ed & m.from_a0) |
                                (after_f0 & ~m.from_90) | (after_f4 & m.from_90);
  carry.expected = (leads >> 63) | (long_leads >> 62) | (four_leads >> 61);
  carry.after_e0 = m.is_e0 >> 63;
  carry.after_ed = m.is_ed >> 63;
  carry.after_f0 = m.is_f0 >> 63;
  carry.after_f4 = m.is_f4 >> 63;
  return (cont ^ expected) | never | out_of_range;
}

struct block {
  __m128i part[4];
};

template <typename Mask>
inline uint64_t join(const block &b, Mask mask) {
  return uint64_t{mask(b.part[0])} | uint64_t{mask(b.part[1])} << 16 |
         uint64_t{mask(b.part[2])} << 32 | uint64_t{mask(b.part[3])} << 48;
}

inline uint64_t at_least(const block &b, uint8_t t) {
  return join(b, [t](__m128i v) { return simd::at_least(v, t); });
}

inline uint64_t equal_to(const block &b, uint8_t value) {
  return join(b, [value](__m128i v) { return simd::equal_to(v, value); });
}

inline uint64_t faults_of(const uint8_t *p, utf8_block_carry &carry) {
  const block b{{simd::load(p), simd::load(p + 16), simd::load(p + 32), simd::load(p + 48)}};
  utf8_block_masks m;
  m.non_ascii = join(b, [](__m128i v) { return simd::non_ascii(v); });
  if (m.non_ascii == 0) return ascii_block_faults(carry);
  m.from_c0 = at_least(b, 0xC0);
  m.from_c2 = at_least(b, 0xC2);
  m.from_e0 = at_least(b, 0xE0);
  if (m.from_e0 == 0 && !carry.limits_next()) {
    return two_byte_block_faults(m.non_ascii, m.from_c0, m.from_c2, carry);
  }
  m.from_90 = at_least(b, 0x90);
  m.from_a0 = at_least(b, 0xA0);
  m.from_f0 = at_least(b, 0xF0);
  m.from_f5 = at_least(b, 0xF5);
  m.is_e0 = equal_to(b, 0xE0);
  m.is_ed = equal_to(b, 0xED);
  m.is_f0 = equal_to(b, 0xF0);
  m.is_f4 = equal_to(b, 0xF4);
  return block_faults(m, carry);
}

inline bool ascii_128(const uint8_t *p) {
  __m128i all = simd::load(p);
  for (size_t k = 16; k < 128; k += 16) all = _mm_or_si128(all, simd::load(p + k));
  return simd::non_ascii(all) == 0;
}

}  // namespace

bool utf8_valid_sse2(const unsigned char *in, size_t length) {
  utf8_block_carry carry;
  size_t i = 0;
  while (length - i >= block_bytes) {
    if (carry.expected == 0) {
      while (length - i >= 2 * block_bytes && ascii_128(in + i)) i += 2 * block_bytes;
      if (length - i < block_bytes) break;
    }
    if (faults_of(in + i, carry) != 0) return false;
    i += block_bytes;
  }
  // The last bytes padded with zeros, which are ASCII: a sequence cut short by the end of the
  // text shows as a missing continuation byte.
  uint8_t last[block_bytes] = {};
  std::memcpy(last, in + i, length - i);
  return faults_of(last, carry) == 0 && carry.expected == 0;
}

bool utf8_valid_c_string_sse2(const unsigned char *text) {
  return utf8_valid_in_pieces(text, utf8_valid_sse2);
}

}  // namespace marlet_kernels
