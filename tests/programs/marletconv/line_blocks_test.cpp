// The module's rules a block of lines at a time give, for every line, exactly what utftolatin
// or latintoutf gives for that line alone, and the same losses: at every place of a block and of
// a line, on lines longer than a block, and on the edges of a line (empty, one byte, CR LF, a
// last line without LF, a zero byte inside).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <hex_dump.h>
#include <one_fault_text.h>
#include <wincompat/codepage.h>
#include <windows_pages.h>

#include "line_by_line.h"

namespace {

using marletconv::Direction;

// Compares the two ways on input; false, with one report, when they differ.
bool same_both_ways(Direction direction, const std::string &input, std::size_t block_bytes,
                    std::size_t output_bytes = 1 << 18) {
  const line_by_line::Run want = line_by_line::each_line_alone(direction, input);
  const line_by_line::Run got =
      line_by_line::in_blocks(direction, input, block_bytes, output_bytes);
  if (got.ok == want.ok && got.out == want.out && got.reports == want.reports) return true;
  ADD_FAILURE() << (direction == Direction::to_latin ? "--to-latin" : "--to-utf8") << " on "
                << hex(input) << " in blocks of " << block_bytes << ", output of " << output_bytes
                << ":\n  gave " << hex(got.out) << (got.ok ? "" : " (failed)") << "\n  "
                << got.reports << "\n  want " << hex(want.out) << (want.ok ? "" : " (failed)")
                << "\n  " << want.reports;
  return false;
}

class LineBlocks : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(wincompat_set_active_code_page(1252), 0); }
};

// Lines whose edges each rule decides on, each once as the first, a middle and the last line.
const std::vector<std::string> &edge_lines() {
  static const std::vector<std::string> lines = {
      "",
      "a",
      "\xE9",
      "\xC3",
      "\xC3\xA9",
      "\r",
      "caf\xC3\xA9\r",
      "caf\xE9\r",
      std::string("\0", 1),
      std::string("ab\0cd", 5),
      std::string("\xC3\xA9\0\xE9", 4),
      std::string("\xE9\0\xC3\xA9", 4),
      std::string("\xA9\0z", 3),
      "x\xA9y",
      "\xC3\xC3\xA9",
      "\xC5\x92uvre",
      "x\xC4\x80yz",
      "prix 5 \xE2\x82\xAC",
      "\xF0\x9F\x98\x80!",
      "\xFE",
      "d\xC3\xA9j\xC3\xA0 \xE9t\xE9",
      "\xC2\x80\xC3\xBF",
      "plain ASCII text of a line that is longer than the smallest blocks",
  };
  return lines;
}

TEST_F(LineBlocks, EdgeLinesInEveryPlaceAndBlockSize) {
  const std::string filler = "une ligne d\xC3\xA9j\xC3\xA0 lue\n";
  for (const Direction direction : {Direction::to_latin, Direction::to_utf8}) {
    for (const std::string &line : edge_lines()) {
      const std::vector<std::string> inputs = {
          line,
          line + "\n",
          line + "\n" + filler,
          filler + line,
          filler + line + "\n" + filler,
          filler + line + "\r\n" + line + "\n\n" + line,
      };
      for (const std::string &input : inputs) {
        for (std::size_t block = 2; block <= 80; block += block < 20 ? 1 : 7) {
          if (!same_both_ways(direction, input, block)) return;
        }
      }
    }
  }
}

TEST_F(LineBlocks, EveryPairOfEdgeLines) {
  for (const Direction direction : {Direction::to_latin, Direction::to_utf8}) {
    for (const std::string &a : edge_lines()) {
      for (const std::string &b : edge_lines()) {
        if (!same_both_ways(direction, a + "\n" + b + "\n" + a, 1 << 18)) return;
        if (!same_both_ways(direction, a + "\n" + b + "\n" + a, 7)) return;
      }
    }
  }
}

// An output buffer smaller than what the kernels take at a time, and one smaller than a line.
TEST_F(LineBlocks, SmallOutputBuffers) {
  std::string input;
  for (int i = 0; i < 300; ++i) input += edge_lines()[i % edge_lines().size()] + "\n";
  for (const Direction direction : {Direction::to_latin, Direction::to_utf8}) {
    for (const std::size_t output : {1, 2, 3, 5, 64, 4095, 4096, 12288, 20000}) {
      if (!same_both_ways(direction, input, 1 << 18, output)) return;
      if (!same_both_ways(direction, input, 100, output)) return;
    }
  }
}

// Lines of many blocks' length, with the line's decisive byte at its start, in its middle, at its
// end, and in none, in the text's every kind.
TEST_F(LineBlocks, LinesLongerThanTheBlocks) {
  const std::string latin1 = "d\xC3\xA9j\xC3\xA0 vu, ";
  std::string long_line;
  while (long_line.size() < 70000) long_line += latin1;
  for (const Direction direction : {Direction::to_latin, Direction::to_utf8}) {
    for (const char *decisive : {"", "\xA9", "\xE9", "\xE2\x82\xAC", "\xC3"}) {
      for (const std::size_t at : {std::size_t{0}, long_line.size() / 2 + 1, long_line.size()}) {
        std::string line = long_line;
        line.insert(at, decisive);
        const std::string input = "a\n" + line + "\n" + line + "\nb\n" + line;
        if (!same_both_ways(direction, input, 4096)) return;
        if (!same_both_ways(direction, input, 1 << 18)) return;
      }
    }
  }
}

// Each fault alone in valid text at every place of two 64-byte blocks and at every seventh
// alignment (thirteenth for --to-utf8), the text cut into lines at a stride that the sweep moves
// past every place of the fault, read in blocks that end at every place of the text.
void one_fault_texts_in_lines_and_blocks(Direction direction) {
  std::size_t n = 0;
  one_fault::for_each_one_fault_text(
      one_fault::utf8_faults(),
      [&](const std::string &text, std::size_t offset, const one_fault::Fault &) {
        ++n;
        // The whole text as one line, then cut at every (17 + offset)th byte, which puts an LF
        // inside characters too.
        std::string lines;
        const std::size_t stride = 17 + offset;
        for (std::size_t i = 0; i < text.size(); i += stride)
          lines += text.substr(i, stride) + "\n";
        const std::string input = text + "\n" + lines + text;
        // Output buffers both above and below what the kernels write into directly.
        return same_both_ways(direction, input, 24 + n % 113, n % 2 ? 1 << 14 : 300 + n % 4000);
      },
      direction == Direction::to_latin ? 7 : 13);
}

TEST_F(LineBlocks, ToLatinOneFaultTextsInLinesAndBlocks) {
  one_fault_texts_in_lines_and_blocks(Direction::to_latin);
}

TEST_F(LineBlocks, ToUtf8OneFaultTextsInLinesAndBlocks) {
  one_fault_texts_in_lines_and_blocks(Direction::to_utf8);
}

TEST_F(LineBlocks, UnderEachCodePage) {
  std::string input;
  for (int b = 1; b < 256; ++b) {
    if (b == '\n') continue;
    input += std::string(1, static_cast<char>(b)) + " x" + static_cast<char>(b) + "\n";
  }
  for (const std::string &line : edge_lines()) input += line + "\n";
  for (const unsigned page : reference::windows_code_pages) {
    ASSERT_NE(wincompat_set_active_code_page(page), 0) << page;
    for (const std::size_t block : {std::size_t{5}, std::size_t{1} << 18}) {
      EXPECT_TRUE(same_both_ways(Direction::to_utf8, input, block)) << "CP" << page;
    }
  }
}

}  // namespace
