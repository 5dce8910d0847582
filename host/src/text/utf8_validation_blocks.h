#pragma once

// The rules of well-formed UTF-8 as bit operations on the masks of a 64-byte block (bit i for
// byte i), shared by the vector validators, which only compute the masks.
//
// Continuation bytes must stand exactly where the leads before them expect them, the leads C0,
// C1 and F5 to FF are never allowed, and after E0, ED, F0 and F4 the second byte has a narrower
// range. Checked together these are the whole definition: walking from the start, every lead
// then owns exactly the continuation bytes that follow it.

#include <cstdint>

namespace vorel_text {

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

}  // namespace vorel_text
