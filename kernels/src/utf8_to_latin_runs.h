#pragma once

// What the vector kernels of utftolatin share: the rule for how far a block may be taken, and
// the loop that hands everything else to the state machine.
//
// A vector kernel takes only ASCII bytes and complete two-byte sequences whose lead is C2..DF
// and whose second byte is 80..BF. The state machine gives exactly one output byte for each of
// them (the low 8 bits of the value), so both agree on such runs, and a run ends where a
// sequence ends, where the state machine can take over in lead position.

#include <hwy/base.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <marlet_kernels/kernels.h>

#include "utf8_to_latin_state_machine.h"

namespace marlet_kernels {

// Bit i of each mask describes byte i of a block of at most 64 bytes: lead for C2..DF, cont for
// 80..BF, other for every byte that is neither ASCII nor one of those two. after_lead is 1 when
// the byte before the block is a lead whose second byte is the block's first. lanes has a bit
// for each byte of the block.
struct TwoByteBlock {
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

// The widest block a run decoder takes: the kernels' vectors are capped at 64 byte lanes.
inline constexpr size_t widest_run_block = 64;

// The last bytes of a text, in[i, length), fewer than a block from lead position i on: the run
// decoder takes only whole blocks, so they are copied into one after a zero byte and before
// zeros, which are ASCII and so a run of their own. Where the decoder takes every byte of the
// text it takes some of the zeros too, each written as one byte: those are not kept. What it
// leaves, the state machine finishes. Short texts, such as a matrix's elements, are thus decoded
// a block at a time where the state machine would take each byte.
template <class RunDecoder>
HWY_INLINE size_t utf8_to_latin_in_padded_block(const uint8_t *in, size_t length, size_t i,
                                                uint8_t *out, size_t written,
                                                RunDecoder decode_runs, size_t block_bytes) {
  const size_t rest = length - i;
  // The zero before the text makes the decoder read its block as it reads any other.
  alignas(64) uint8_t text[2 * widest_run_block];
  // A decoder may store a whole vector past what it writes.
  alignas(64) uint8_t decoded[2 * widest_run_block];
  const size_t before = widest_run_block;
  text[before - 1] = 0;
  std::memcpy(text + before, in + i, rest);
  std::memset(text + before + rest, 0, block_bytes - rest);
  size_t kept = 0;
  const size_t taken = decode_runs(text, before + block_bytes, before, decoded, &kept) - before;
  if (taken >= rest) kept -= taken - rest;
  std::memcpy(out + written, decoded, kept);
  written += kept;
  if (taken >= rest) return written;
  if (utf8_to_latin_state_machine(in, length, i + taken, length, out, &written) == copy_whole_input)
    return copy_whole_input;
  return written;
}

// A whole kernel: decode_runs(in, length, start, out, written) takes runs from in[start] on,
// whole blocks at a time, as long as there are any, appends to out at *written and returns the
// position where it stopped, always in lead position; the state machine takes what it stopped at,
// and the last bytes, fewer than a block, are decoded in a padded block when they make at least a
// short text, and by the state machine when fewer. Inlined into each
// target's kernel, so that its run decoder inlines too.
template <class RunDecoder>
HWY_INLINE size_t utf8_to_latin_in_runs(const uint8_t *in, size_t length, uint8_t *out,
                                        RunDecoder decode_runs, size_t block_bytes) {
  size_t i = 0;
  size_t written = 0;
  // How far past the next sequence the state machine goes on before the run decoder is tried
  // again. It stays 0 while the run decoder gets somewhere, so that a rare three-byte character
  // costs one trip through the state machine; it grows each time the run decoder takes next to
  // nothing, so that text of three-byte characters pays for a vector attempt only now and then.
  size_t stretch = 0;
  constexpr size_t longest_stretch = 4096;
  constexpr size_t little_headway = 8;
  while (i < length) {
    if (length - i < block_bytes) {
      // Fewer bytes than a short text the state machine takes faster than a copy would.
      if (length - i >= short_text_bytes)
        return utf8_to_latin_in_padded_block(in, length, i, out, written, decode_runs, block_bytes);
      if (utf8_to_latin_state_machine(in, length, i, length, out, &written) == copy_whole_input)
        return copy_whole_input;
      return written;
    }
    const size_t start = i;
    i = decode_runs(in, length, i, out, &written);
    // Stopped for want of a whole block, not at a byte it does not take.
    if (length - i < block_bytes) continue;
    stretch =
        i - start >= little_headway ? 0 : std::min(longest_stretch, 2 * stretch + block_bytes);
    i = utf8_to_latin_state_machine(in, length, i, i + 1 + stretch, out, &written);
    if (i == copy_whole_input) return copy_whole_input;
  }
  return written;
}

}  // namespace marlet_kernels
