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
#include <random>
#include <string>
#include <vector>

namespace one_fault {

// The block of the texts when the caller names none.
inline constexpr size_t block_bytes = 64;

// What the characters of one 64-byte block are drawn from.
enum class block_kind {
  ascii,
  two_byte,  // ASCII and C2..DF sequences: no byte from E0 up
  any,       // one to four bytes, with at least one three- or four-byte character
};

inline constexpr std::array<block_kind, 3> all_block_kinds = {
    block_kind::ascii, block_kind::two_byte, block_kind::any};

inline const char *name_of(block_kind kind) {
  switch (kind) {
    case block_kind::ascii:
      return "ascii";
    case block_kind::two_byte:
      return "two-byte";
    case block_kind::any:
      return "any";
  }
  return "?";
}

// One fault, or a valid form at the edge of a rule (valid == true), to drop in between two
// characters. What follows it is the text's next character, whatever its kind.
struct fault {
  const char *name;
  std::string bytes;
  bool valid;
};

inline const std::vector<fault> &utf8_faults() {
  static const std::vector<fault> list = {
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
inline const std::vector<std::string> &characters_of(block_kind kind) {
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
    case block_kind::ascii:
      return ascii;
    case block_kind::two_byte:
      return two_byte;
    case block_kind::any:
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
    const block_kind kind = kinds[(at / block) % kinds.size()];
    static const std::string euro = "\xE2\x82\xAC", fill = "a";
    const std::vector<std::string> &pool = characters_of(kind);
    const std::string *c = &pool[rng() % pool.size()];
    if (kind == block_kind::any && at % block < 3) c = &euro;
    if (text.size() + c->size() > end) c = &fill;
    text += *c;
  }
}

// A text that starts offset bytes past a block boundary and holds f's bytes at offset
// block + position from that boundary (position below 2 * block: in the second block or the
// third), with valid characters before and after it, tail bytes of them past the fault. The
// four blocks from the boundary are drawn from kinds.
inline std::string text_with_fault(size_t offset, size_t position, const fault &f,
                                   const std::array<block_kind, 4> &kinds, size_t tail,
                                   std::mt19937 &rng, size_t block = block_bytes) {
  std::string text;
  append_valid(text, offset, block + position - offset, kinds, rng, block);
  text += f.bytes;
  append_valid(text, offset, text.size() + tail, kinds, rng, block);
  return text;
}

// Every placement of every fault: alignments 0 to block - 1, positions 0 to 2 * block - 1
// (every byte of a block and of the block after it). At alignment 0 every pair of kinds for the
// fault's block and the next is taken; at the others one pair, turning with the position, so that
// each pair meets each fault at every position across the alignments. Each text is handed to check
// once with valid characters after the fault and once ending right after it; check returns false to
// stop.
template <typename Check>
void for_each_one_fault_text(const std::vector<fault> &faults, Check check,
                             size_t alignment_step = 1, size_t block = block_bytes) {
  std::mt19937 rng(2024);
  constexpr size_t kind_count = all_block_kinds.size();
  for (size_t offset = 0; offset < block; offset += alignment_step) {
    for (size_t position = 0; position < 2 * block; ++position) {
      for (size_t fi = 0; fi < faults.size(); ++fi) {
        const size_t pairs = offset == 0 ? kind_count * kind_count : 1;
        for (size_t pair = 0; pair < pairs; ++pair) {
          const size_t p =
              offset == 0 ? pair : (offset + position + fi) % (kind_count * kind_count);
          const block_kind here = all_block_kinds[p / kind_count];
          const block_kind next = all_block_kinds[p % kind_count];
          // The fault's block is the second (position below 64) or the third.
          std::array<block_kind, 4> kinds = {block_kind::any, block_kind::any, block_kind::any,
                                             block_kind::two_byte};
          const size_t fault_block = 1 + position / block;
          kinds[fault_block] = here;
          kinds[fault_block + 1] = next;
          const std::string text = text_with_fault(offset, position, faults[fi], kinds,
                                                   3 * block - position + 7, rng, block);
          if (!check(text, offset, faults[fi])) return;
          const size_t cut = block + position - offset + faults[fi].bytes.size();
          if (!check(text.substr(0, cut), offset, faults[fi])) return;
        }
      }
    }
  }
}

}  // namespace one_fault
