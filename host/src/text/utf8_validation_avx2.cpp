// UTF-8 validation 64 bytes at a time with AVX2.

#include <cstring>

#include <marlet_common/byte_masks_avx2.h>

#include "utf8_validation.h"
#include "utf8_validation_blocks.h"

namespace vorel_text {
namespace {

namespace simd = marlet_common::avx2;

constexpr size_t block_bytes = 64;

// Low holds bytes 0 to 31, high bytes 32 to 63.
struct block {
  __m256i low, high;
};

// Bit i stands for byte i: byte 35 is bit 3 of high and becomes bit 35.
MARLET_AVX2 inline uint64_t join(uint32_t low, uint32_t high) {
  return low | uint64_t{high} << 32;
}

MARLET_AVX2 inline uint64_t at_least(const block &b, uint8_t t) {
  return join(simd::at_least(b.low, t), simd::at_least(b.high, t));
}

MARLET_AVX2 inline uint64_t equal_to(const block &b, uint8_t value) {
  return join(simd::equal_to(b.low, value), simd::equal_to(b.high, value));
}

// Nonzero means a fault. It reads carry from the block before and replaces it for the next, so
// blocks must be passed in text order.
MARLET_AVX2 inline uint64_t faults_of(const uint8_t *p, utf8_block_carry &carry) {
  const block b{simd::load(p), simd::load(p + 32)};
  utf8_block_masks m;
  m.non_ascii = join(simd::non_ascii(b.low), simd::non_ascii(b.high));
  if (m.non_ascii == 0) return ascii_block_faults(carry);
  m.from_c0 = at_least(b, 0xC0);
  m.from_c2 = at_least(b, 0xC2);
  m.from_e0 = at_least(b, 0xE0);
  // The shortcut doesn't check second-byte ranges. If the last block ended in E0 and this one
  // starts 80 80, the continuation count is right but the form is overlong, so the full check has
  // to run.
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

// OR keeps a top bit set in any of the 128 bytes, so one test covers them all.
MARLET_AVX2 inline bool ascii_128(const uint8_t *p) {
  const __m256i all = _mm256_or_si256(_mm256_or_si256(simd::load(p), simd::load(p + 32)),
                                      _mm256_or_si256(simd::load(p + 64), simd::load(p + 96)));
  return simd::non_ascii(all) == 0;
}

}  // namespace

MARLET_AVX2 bool utf8_valid_avx2(const unsigned char *in, size_t length) {
  utf8_block_carry carry;
  size_t i = 0;
  while (length - i >= block_bytes) {
    // Skipping ignores carry, so it must wait until no continuation byte is due; otherwise an E2
    // ending one block, with ASCII after it, would go unnoticed.
    if (carry.expected == 0) {
      while (length - i >= 2 * block_bytes && ascii_128(in + i)) i += 2 * block_bytes;
      // Skipping can use up the full blocks: of 130 bytes it takes 128 and leaves 2 for the padded
      // block.
      if (length - i < block_bytes) break;
    }
    if (faults_of(in + i, carry) != 0) return false;
    i += block_bytes;
  }
  // The last bytes padded with zeros, which are ASCII: a sequence cut short by the end of the
  // text shows as a missing continuation byte.
  uint8_t last[block_bytes] = {};
  std::memcpy(last, in + i, length - i);
  // Run even with no bytes left: a 64-byte text ending in C3 still expects a continuation byte,
  // and the zero block shows it missing.
  return faults_of(last, carry) == 0 && carry.expected == 0;
}

}  // namespace vorel_text
