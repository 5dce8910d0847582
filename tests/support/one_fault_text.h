#pragma once

// Valid UTF-8 with at most one fault in it, placed at a chosen byte of a chosen block (64 bytes
// unless the caller gives the block of the kernel under test, twice its vector width).
//
// In text with many faults the first one decides every answer, so a fault that only shows when a
// vector kernel carries a lead from one block into the next is never the one that counts. Here
// the fault is the only one, and the blocks around it are made of the kinds of text that send a
// kernel down each of its paths: ASCII, text with no byte from E0 up, and text with three- and
// four-byte characters.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace one_fault {

// The block of the texts when the caller names none.
inline constexpr size_t block_bytes = 64;

// What the characters of one 64-byte block are drawn from.
enum class BlockKind {
  ascii,
  two_byte,  // ASCII and C2..DF sequences: no byte from E0 up
  any,       // one to four bytes, with at least one three- or four-byte character
};

inline constexpr std::array<BlockKind, 3> all_block_kinds = {BlockKind::ascii, BlockKind::two_byte,
                                                             BlockKind::any};

inline const char *name_of(BlockKind kind) {
  switch (kind) {
    case BlockKind::ascii:
      return "ascii";
    case BlockKind::two_byte:
      return "two-byte";
    case BlockKind::any:
      return "any";
  }
  return "?";
}

// One fault, or a valid form at the edge of a rule (valid == true), to drop in between two
// characters. What follows it is the text's next character, whatever its kind.
struct Fault {
  const char *name;
  std::string bytes;
  bool valid;
};

inline const std::vector<Fault> &utf8_faults() {
  static const std::vector<Fault> list = {
      {"nothing", "", true},
      {"lowest two-byte", "\xC2\x80", true},
      {"highest two-byte", "\xDF\xBF", true},
      {"lowest three-byte", "\xE0\xA0\x80", true},
      {"below the surrogates", "\xED\x9F\xBF", true},
      {"above the surrogates", "\xEE\x80\x80", true},
      {"highest three-byte", "\xEF\xBF\xBF", true},
      {"lowest four-byte", "\xF0\x90\x80\x80", true},
      {"highest four-byte", "\xF4\x8F\xBF\xBF", true},
      {"continuation 80", "\x80", false},
      {"continuation BF", "\xBF", false},
      {"lead C0", "\xC0", false},
      {"lead C1", "\xC1", false},
      {"lead F5", "\xF5", false},
      {"lead F8", "\xF8", false},
      {"lead FC", "\xFC", false},
      {"byte FE", "\xFE", false},
      {"byte FF", "\xFF", false},
      {"overlong C0 80", "\xC0\x80", false},
      {"overlong C1 BF", "\xC1\xBF", false},
      {"overlong E0 80 80", "\xE0\x80\x80", false},
      {"overlong E0 9F BF", "\xE0\x9F\xBF", false},
      {"overlong F0 80 80 80", "\xF0\x80\x80\x80", false},
      {"overlong F0 8F BF BF", "\xF0\x8F\xBF\xBF", false},
      {"surrogate ED A0 80", "\xED\xA0\x80", false},
      {"surrogate ED BF BF", "\xED\xBF\xBF", false},
      {"above U+10FFFF F4 90", "\xF4\x90\x80\x80", false},
      {"above U+10FFFF F5", "\xF5\x80\x80\x80", false},
      {"above U+10FFFF F7", "\xF7\xBF\xBF\xBF", false},
      {"five-byte form", "\xF8\x88\x80\x80\x80", false},
      {"six-byte form", "\xFC\x84\x80\x80\x80\x80", false},
      {"two-byte cut short", "\xC3", false},
      {"three-byte lead alone", "\xE9", false},
      {"three-byte cut short", "\xE2\x82", false},
      {"four-byte lead alone", "\xF0", false},
      {"four-byte cut short", "\xF0\x9F\x98", false},
      {"extra continuation after two", "\xC3\xA9\xA9", false},
      {"extra continuation after three", "\xE2\x82\xAC\xAC", false},
      {"extra continuation after four", "\xF0\x9F\x98\x80\x80", false},
      {"lead inside three", "\xE2\xC3\xA9", false},
      {"lead inside four", "\xF0\x9F\xE2\x82\xAC", false},
  };
  return list;
}

// The characters each kind of block is made of.
inline const std::vector<std::string> &characters_of(BlockKind kind) {
  static const std::vector<std::string> ascii = {"a", "e", " ", "Z", "\x01", "\x7F", "0", "."};
  static const std::vector<std::string> two_byte = {"a",        "e",        " ",        "t",
                                                    "\xC2\x80", "\xC3\xA9", "\xC3\xA8", "\xC2\xA0",
                                                    "\xC3\xBF", "\xC5\x92", "\xDF\xBF", "\xC4\x80"};
  static const std::vector<std::string> any = {"a",
                                               "e",
                                               " ",
                                               "\xC3\xA9",
                                               "\xDF\xBF",
                                               "\xC2\x80",
                                               "\xE2\x82\xAC",
                                               "\xE0\xA0\x80",
                                               "\xED\x9F\xBF",
                                               "\xEE\x80\x80",
                                               "\xEF\xBF\xBF",
                                               "\xE6\x97\xA5",
                                               "\xF0\x90\x80\x80",
                                               "\xF0\x9F\x98\x80",
                                               "\xF4\x8F\xBF\xBF"};
  switch (kind) {
    case BlockKind::ascii:
      return ascii;
    case BlockKind::two_byte:
      return two_byte;
    case BlockKind::any:
      return any;
  }
  return ascii;
}

// Appends valid characters to text until it holds exactly end bytes. The character that begins
// at offset k (counted from a block boundary, with text starting at offset start) is drawn
// from kinds[(k / block) % kinds.size()]. Where the next character would run past end, ASCII
// fills up. An "any" block gets a three-byte character first, so that it always holds one.
template <typename Kinds>
void append_valid(std::string &text, size_t start, size_t end, const Kinds &kinds,
                  std::mt19937 &rng, size_t block = block_bytes) {
  while (text.size() < end) {
    const size_t at = start + text.size();
    const BlockKind kind = kinds[(at / block) % kinds.size()];
    static const std::string euro = "\xE2\x82\xAC", fill = "a";
    const std::vector<std::string> &pool = characters_of(kind);
    const std::string *c = &pool[rng() % pool.size()];
    if (kind == BlockKind::any && at % block < 3) c = &euro;
    if (text.size() + c->size() > end) c = &fill;
    text += *c;
  }
}

// A text that starts offset bytes past a block boundary and holds f's bytes at offset
// block + position from that boundary (position below 2 * block: in the second block or the
// third), with valid characters before and after it, tail bytes of them past the fault. The
// four blocks from the boundary are drawn from kinds.
inline std::string text_with_fault(size_t offset, size_t position, const Fault &f,
                                   const std::array<BlockKind, 4> &kinds, size_t tail,
                                   std::mt19937 &rng, size_t block = block_bytes) {
  std::string text;
  append_valid(text, offset, block + position - offset, kinds, rng, block);
  text += f.bytes;
  append_valid(text, offset, text.size() + tail, kinds, rng, block);
  return text;
}

// How much of the placements a sweep takes (MARLET_ONE_FAULT_SWEEP): every one, or a fixed sample
// that still meets every boundary, for the builds where the full sweep costs minutes (sanitizers,
// valgrind, emulators).
enum class Sweep { full, sample };

// MARLET_ONE_FAULT_SWEEP=sample, or full (the default, also when it is unset or empty). Any other
// value ends the program: a misspelt setting must not pass for either.
inline Sweep sweep_from_environment() {
  const char *value = std::getenv("MARLET_ONE_FAULT_SWEEP");
  if (value == nullptr || *value == '\0' || std::strcmp(value, "full") == 0) return Sweep::full;
  if (std::strcmp(value, "sample") == 0) return Sweep::sample;
  std::fprintf(stderr, "MARLET_ONE_FAULT_SWEEP must be full or sample, not \"%s\"\n", value);
  std::abort();
}

// What a sample keeps around each multiple of a vector (half the block): the places from
// reach_before bytes before it to reach_after - 1 bytes after it, so that every fault, up to six
// bytes long, straddles the boundary at each of its bytes, ends just before it and starts just
// after it.
inline constexpr size_t reach_before = 7;
inline constexpr size_t reach_after = 4;

// Whether x (a place counted from a vector boundary) lies within reach of a multiple of vector.
inline bool near_boundary(size_t x, size_t vector) {
  const size_t r = x % vector;
  return r < reach_after || r + reach_before >= vector;
}

// The vector of a block: half of it, at least one byte.
inline size_t vector_of(size_t block) {
  return block / 2 > 0 ? block / 2 : 1;
}

// The alignments a sample takes from those of a caller that steps by step: those up to 2 * step
// bytes after a vector boundary and up to step + 1 before it (with step 1, from two bytes before
// to two after; the start of a block among them), and about eight more spread over the caller's
// alignments by an odd stride, so that they fall at every kind of place inside a vector.
inline bool sampled_offset(size_t offset, size_t block, size_t step = 1) {
  const size_t vector = vector_of(block);
  const size_t r = offset % vector;
  if (offset % step != 0) return false;
  if (r < 2 * step + 1 || r + step + 2 > vector) return true;
  const size_t stride = (block / step / 8) | 1;
  return offset / step % stride == stride / 2;
}

// The positions a sample takes at an alignment: those within reach of a vector boundary in
// memory (position counts from one) and of one counted from the text's start (the kernels that
// step from where the text begins), and a spread of the rest.
inline bool sampled_position(size_t offset, size_t position, size_t block) {
  const size_t vector = vector_of(block);
  return near_boundary(position, vector) || near_boundary(position + block - offset, vector) ||
         position % 8 == 3;
}

// Every placement a sweep takes, with the pair of block kinds around the fault, handed to
// visit(offset, position, fault_index, here, next) in a fixed order; visit returns false to stop.
// The full sweep takes alignments 0 to block - 1 in steps of alignment_step, positions 0 to
// 2 * block - 1 (every byte of a block and of the block after it); a sample takes the alignments
// and positions above.
// At alignment 0 every pair of kinds for the fault's block and the next is taken (in a sample, at
// the positions around a vector boundary); elsewhere one pair, turning with the position, so that
// each pair meets each fault at every position across the alignments.
template <typename Visit>
bool for_each_placement(size_t fault_count, Visit visit, size_t alignment_step, size_t block,
                        Sweep mode) {
  constexpr size_t kind_count = all_block_kinds.size();
  constexpr size_t all_pairs = kind_count * kind_count;
  const bool sample = mode == Sweep::sample;
  for (size_t offset = 0; offset < block; offset += alignment_step) {
    if (sample && !sampled_offset(offset, block, alignment_step)) continue;
    for (size_t position = 0; position < 2 * block; ++position) {
      if (sample && !sampled_position(offset, position, block)) continue;
      for (size_t fi = 0; fi < fault_count; ++fi) {
        const bool every_pair =
            offset == 0 && (!sample || near_boundary(position, vector_of(block)));
        const size_t pairs = every_pair ? all_pairs : 1;
        for (size_t pair = 0; pair < pairs; ++pair) {
          const size_t p = every_pair ? pair : (offset + position + fi) % all_pairs;
          if (!visit(offset, position, fi, all_block_kinds[p / kind_count],
                     all_block_kinds[p % kind_count])) {
            return false;
          }
        }
      }
    }
  }
  return true;
}

// The kinds of the four blocks from a boundary, for a fault at position (below 2 * block): its
// own block (the second, or the third when position is a block or more) here, the block after it
// next, any text before and two-byte text after those.
inline std::array<BlockKind, 4> kinds_around(size_t position, size_t block, BlockKind here,
                                             BlockKind next) {
  std::array<BlockKind, 4> kinds = {BlockKind::any, BlockKind::any, BlockKind::any,
                                    BlockKind::two_byte};
  const size_t fault_block = 1 + position / block;
  kinds[fault_block] = here;
  kinds[fault_block + 1] = next;
  return kinds;
}

// for_each_placement with the kinds of the four blocks from a boundary (kinds_around) in place of
// the pair around the fault: visit(offset, position, fault_index, kinds).
template <typename Visit>
bool for_each_placement_in_blocks(size_t fault_count, Visit visit, size_t alignment_step,
                                  size_t block, Sweep mode) {
  return for_each_placement(
      fault_count,
      [&](size_t offset, size_t position, size_t fi, BlockKind here, BlockKind next) {
        return static_cast<bool>(
            visit(offset, position, fi, kinds_around(position, block, here, next)));
      },
      alignment_step, block, mode);
}

// Every placement of every fault that the sweep takes (see for_each_placement; by default as
// MARLET_ONE_FAULT_SWEEP says). Each text is handed to check once with valid characters after the
// fault and once ending right after it; check returns false to stop.
template <typename Check>
void for_each_one_fault_text(const std::vector<Fault> &faults, Check check,
                             size_t alignment_step = 1, size_t block = block_bytes,
                             Sweep mode = sweep_from_environment()) {
  std::mt19937 rng(2024);
  for_each_placement_in_blocks(
      faults.size(),
      [&](size_t offset, size_t position, size_t fi, const std::array<BlockKind, 4> &kinds) {
        const std::string text = text_with_fault(offset, position, faults[fi], kinds,
                                                 3 * block - position + 7, rng, block);
        if (!check(text, offset, faults[fi])) return false;
        const size_t cut = block + position - offset + faults[fi].bytes.size();
        return static_cast<bool>(check(text.substr(0, cut), offset, faults[fi]));
      },
      alignment_step, block, mode);
}

}  // namespace one_fault
