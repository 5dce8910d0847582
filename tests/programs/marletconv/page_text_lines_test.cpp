// --to-utf8 on text in the page, the lines after each such line told a run at a time: every line
// still gives exactly what latintoutf gives for it alone, wherever among them a line stands that
// the run must end at (UTF-8, a zero byte, a first high byte that begins a character in a line
// that is not UTF-8 after it), in blocks of every size.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <hex_dump.h>
#include <wincompat/codepage.h>

#include "line_by_line.h"

namespace {

using marletconv::Direction;

// Lines of French in Windows-1252: accented letters beside ASCII, some lines ASCII alone, some
// empty, some longer than the smallest blocks.
std::vector<std::string> lines_in_the_page(std::mt19937 &rng, std::size_t count) {
  static const char *const words[] = {
      "\xE9t\xE9",     "d\xE9j\xE0", "o\xF9", "gar\xE7on", "for\xEAt", "c\x9Cur",
      "\xAB oui \xBB", "na\xEFve",   "mot",   "de",        "la",       "\x92"};
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < count; ++k) {
    std::string line;
    const std::size_t length = rng() % 9 == 0 ? 0 : rng() % 7 == 0 ? 150 : 30;
    while (line.size() < length) {
      if (!line.empty()) line += ' ';
      line += words[rng() % 12];
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(PageTextLines, OneOtherLineAtEveryPlaceAmongLinesInThePage) {
  ASSERT_NE(wincompat_set_active_code_page(1252), 0);
  const std::vector<std::string> others = {
      "d\xC3\xA9j\xC3\xA0 vu",          // UTF-8: copied
      "\xC3\xA9t\xE9",                  // begins a character, then is not UTF-8
      "prix 5 \xE2\x82\xAC",            // UTF-8 of three bytes
      std::string("caf\xE9\0noir", 9),  // a zero byte: latintoutf's own
      std::string("\0", 1),
      "\xA9x",                  // a continuation byte first
      "\xC3",                   // a lead the line feed cuts
      "\xF0\x9F\x98\x80 \xE9",  // four bytes, then not UTF-8
      "\xE9\xA9\xA9",           // a malformed three-byte form
  };
  std::mt19937 rng(31);
  const std::vector<std::string> lines = lines_in_the_page(rng, 40);
  for (std::size_t at = 0; at < lines.size(); ++at) {
    for (const std::string &other : others) {
      std::string input;
      for (std::size_t k = 0; k < lines.size(); ++k) input += (k == at ? other : lines[k]) + "\n";
      // And the same without the last line feed.
      for (const std::string &text : {input, input.substr(0, input.size() - 1)}) {
        const line_by_line::Run want = line_by_line::each_line_alone(Direction::to_utf8, text);
        for (const std::size_t block : {std::size_t{40} + at, std::size_t{1} << 18}) {
          for (const std::size_t output : {std::size_t{300}, std::size_t{1} << 18}) {
            const line_by_line::Run got =
                line_by_line::in_blocks(Direction::to_utf8, text, block, output);
            ASSERT_TRUE(got.ok == want.ok && got.out == want.out && got.reports == want.reports)
                << "line " << at << " " << hex(other) << " in blocks of " << block << ", output of "
                << output << ":\n  gave " << hex(got.out) << "\n  want " << hex(want.out) << "\n  "
                << got.reports << "\n  " << want.reports;
          }
        }
      }
    }
  }
}

}  // namespace
