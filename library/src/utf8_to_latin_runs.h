#pragma once

// What the vector kernels of utftolatin share: the rule for how far a block may be taken at
// once, and the loop that hands everything else to the state machine.
//
// A vector kernel takes only ASCII bytes and complete two-byte sequences whose lead is C2..DF
// and whose second byte is 80..BF. The state machine gives exactly one output byte for each of
// them (the low 8 bits of the value), so both agree on such runs, and a run ends where a
// sequence ends, where the state machine can take over in lead position.

#include <cstddef>
#include <cstdint>

namespace marlet {

// The length of the longest prefix of a block of width bytes (at most 32) that is such a run.
// Bit i of each mask describes byte i: lead for C2..DF, cont for 80..BF, other for every byte
// that is neither ASCII nor one of those two. The block starts in lead position.
inline unsigned two_byte_run_length(uint64_t lead, uint64_t cont, uint64_t other, unsigned width) {
  const uint64_t expected = lead << 1;  // where a second byte must stand
  // A fault is a second byte missing or out of place, or a byte of no run. A lead in the
  // block's last byte expects its second byte beyond the block, which shows as a fault there.
  const uint64_t faults = (cont ^ expected) | other | (uint64_t{1} << width);
  const unsigned first = static_cast<unsigned>(__builtin_ctzll(faults));
  // If the faulty byte should have been a second byte, its lead is not taken either.
  return first - static_cast<unsigned>((expected >> first) & 1);
}

// Takes runs from in[start] on, whole blocks at a time, as long as each block starts with one.
// Appends to out at *written; returns the position where it stopped, always in lead position.
using utf8_to_latin_run_decoder = size_t (*)(const uint8_t *in, size_t length, size_t start,
                                             uint8_t *out, size_t *written);

// A whole kernel: the run decoder where it can, the state machine for the rest, for the last
// block_bytes - 1 bytes too.
size_t utf8_to_latin_in_runs(const uint8_t *in, size_t length, uint8_t *out,
                             utf8_to_latin_run_decoder decode_runs, size_t block_bytes);

}  // namespace marlet
