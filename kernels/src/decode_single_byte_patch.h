#pragma once

// The step that the vector decoders share: after a block of bytes has been widened as if every
// byte were ASCII, the bytes from 0x80 up are looked up in the table.

#include <cstdint>

#include <cstdint>

namespace marlet_kernels {

// Bit k of mask (block_size bits) marks in[k] as a byte to look up; its unit is written over
// out[k]. The first unrolled lookups take no branch, since how many bytes a block marks is what
// a processor cannot guess: a step with no mark left looks up in[0] again, which rewrites out[0]
// with the unit it has to hold anyway. Any further marks take a loop.
template <int block_size, int unrolled>
inline void decode_marked_bytes(uint64_t mask, const unsigned char *in, const uint16_t *table,
                                uint16_t *out) {
  static_assert(block_size == 16 || block_size == 32);
  for (int step = 0; step < unrolled; ++step) {
    // The bit above the block stands in for an empty mask, and folds to index 0.
    const int k = __builtin_ctzll(mask | uint64_t{1} << block_size) & (block_size - 1);
    out[k] = table[in[k]];
    mask &= mask - 1;
  }
  while (mask != 0) {
    const int k = __builtin_ctzll(mask);
    out[k] = table[in[k]];
    mask &= mask - 1;
  }
}

}  // namespace marlet_kernels
