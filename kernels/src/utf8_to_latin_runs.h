#pragma once

// What the vector kernels of utftolatin share: the rule for how far a block may be taken, and
// the loop that hands everything else to the state machine.
//
// A vector kernel takes only ASCII bytes and complete two-byte sequences whose lead is C2..DF
// and whose second byte is 80..BF. The state machine gives exactly one output byte for each of
// them (the low 8 bits of the value), so both agree on such runs, and a run ends where a
// sequence ends, where the state machine can take over in lead position.

#include <cstddef>
#include <cstdint>

namespace marlet_kernels {

// Bit i of each mask describes byte i of a block of at most 64 bytes: lead for C2..DF, cont for
// 80..BF, other for every byte that is neither ASCII nor one of those two. after_lead is 1 when
// the byte before the block is a lead whose second byte is the block's first. lanes has a bit
// for each byte of the block.
struct two_byte_block {
  uint64_t lead, cont, other, after_lead, lanes;

  // Where a second byte must stand (in this block).
  uint64_t expected() const { return (lead << 1 | after_lead) & lanes; }

  // Second bytes missing or out of place, and bytes of no run. A lead in the last byte
  // expects its second byte in the next block and is no fault here.
  uint64_t faults() const { return (cont ^ expected()) | other; }

  // Given the first fault, how many bytes from the block's start make a run: the faulty byte
  // is not taken, nor its lead if it should have been a second byte. -1 when that lead is the
  // byte before the block.
  long run_before(uint64_t faults) const {
    const unsigned first = static_cast<unsigned>(__builtin_ctzll(faults));
    return static_cast<long>(first) - static_cast<long>((expected() >> first) & 1);
  }

  // The block's last byte is a lead: the next block starts with its second byte.
  uint64_t lead_at_end(unsigned width) const { return (lead >> (width - 1)) & 1; }
};

// Takes runs from in[start] on, whole blocks at a time, as long as there are any. Appends to
// out at *written; returns the position where it stopped, always in lead position.
using utf8_to_latin_run_decoder = size_t (*)(const uint8_t *in, size_t length, size_t start,
                                             uint8_t *out, size_t *written);

// A whole kernel: the run decoder where it can, the state machine for the rest, which includes
// the last bytes when fewer than block_bytes are left.
size_t utf8_to_latin_in_runs(const uint8_t *in, size_t length, uint8_t *out,
                             utf8_to_latin_run_decoder decode_runs, size_t block_bytes);

}  // namespace marlet_kernels
