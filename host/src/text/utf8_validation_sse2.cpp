// UTF-8 validation 64 bytes at a time with SSE2.

#include <cstring>

#include <marlet_common/byte_masks_sse2.h>

#include "utf8_validation.h"
#include "utf8_validation_blocks.h"

namespace vorel_text {
namespace {

namespace simd = marlet_common::sse2;

constexpr size_t block_bytes = 64;

// Four consecutive 16-byte pieces, part[0] holding the lowest addresses.
struct block {
  __m128i part[4];
};

// Puts four 16-bit masks side by side so that bit i stands for byte i: byte 37 is bit 5 of part[2]
// and lands at 32 + 5. Each mask is widened before its shift, since shifting by 32 or 48 needs 64
// bits.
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

// Both uses and updates carry, so each block must be passed once and in order.
inline uint64_t faults_of(const uint8_t *p, utf8_block_carry &carry) {
  const block b{{simd::load(p), simd::load(p + 16), simd::load(p + 32), simd::load(p + 48)}};
  utf8_block_masks m;
  m.non_ascii = join(b, [](__m128i v) { return simd::non_ascii(v); });
  if (m.non_ascii == 0) return ascii_block_faults(carry);
  m.from_c0 = at_least(b, 0xC0);
  m.from_c2 = at_least(b, 0xC2);
  m.from_e0 = at_least(b, 0xE0);
  // Only the masks set so far are read on this path. A last block ending in ED rules it out: A0 80
  // at the start here would match the expected count yet encode a surrogate, which only
  // block_faults catches.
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
  // The first 16 bytes are already in all, hence the start at 16.
  for (size_t k = 16; k < 128; k += 16) all = _mm_or_si128(all, simd::load(p + k));
  return simd::non_ascii(all) == 0;
}

}  // namespace

bool utf8_valid_sse2(const unsigned char *in, size_t length) {
  utf8_block_carry carry;
  size_t i = 0;
  while (length - i >= block_bytes) {
    // With a continuation byte still due, the next block has to go through faults_of, because the
    // skip never looks at carry.
    if (carry.expected == 0) {
      while (length - i >= 2 * block_bytes && ascii_128(in + i)) i += 2 * block_bytes;
      // After the skip fewer than 64 bytes may remain, and a full load would read past the end of
      // the text.
      if (length - i < block_bytes) break;
    }
    if (faults_of(in + i, carry) != 0) return false;
    i += block_bytes;
  }
  // The last bytes padded with zeros, which are ASCII: a sequence cut short by the end of the
  // text shows as a missing continuation byte.
  uint8_t last[block_bytes] = {};
  // Fewer than 64 bytes are left, so the copy fits and at least one zero follows it.
  std::memcpy(last, in + i, length - i);
  return faults_of(last, carry) == 0 && carry.expected == 0;
}

}  // namespace vorel_text
