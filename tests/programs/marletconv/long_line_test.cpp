// Lines longer than a block, read from a file (read again for the second pass) and from a pipe
// (kept in memory up to a bound and past it in a temporary file): the bytes and the losses of
// utftolatin or latintoutf called on each line alone, wherever the line's decisive byte falls
// against the blocks and the bound, and a clear failure when the temporary file cannot be had.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <hex_dump.h>
#include <one_fault_text.h>
#include <wincompat/codepage.h>

#include "line_by_line.h"
#include "platform_faults.h"

namespace {

using line_by_line::Source;
using marletconv::Direction;

const char *name_of(Direction direction) {
  return direction == Direction::to_latin ? "--to-latin" : "--to-utf8";
}

bool same_both_ways(Direction direction, const std::string &input, std::size_t block_bytes,
                    Source source, std::size_t output_bytes = 1 << 18) {
  const line_by_line::Run want = line_by_line::each_line_alone(direction, input);
  const line_by_line::Run got =
      line_by_line::in_blocks(direction, input, block_bytes, output_bytes, source);
  if (got.ok == want.ok && got.out == want.out && got.reports == want.reports) return true;
  ADD_FAILURE() << name_of(direction) << " on " << hex(input) << " in blocks of " << block_bytes
                << " from a " << (source.pipe ? "pipe" : "file") << " holding "
                << source.memory_bytes << " in memory, output of " << output_bytes << ":\n  gave "
                << hex(got.out) << (got.ok ? "" : " (failed)") << "\n  " << got.reports
                << "\n  want " << hex(want.out) << (want.ok ? "" : " (failed)") << "\n  "
                << want.reports;
  return false;
}

// The ways a long line is read: from a file; from a pipe all in memory, with none in memory,
// and with a bound that the line crosses.
std::vector<Source> sources(std::size_t bound) {
  return {{false, 1 << 20}, {true, 1 << 20}, {true, 0}, {true, bound}};
}

class LongLines : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(wincompat_set_active_code_page(1252), 0); }
};

// What decides a line, or is decided on, put at every place of a line of a few blocks: around
// every block boundary and the memory bound alike. Each between Latin-1 text of one kind, and
// the line also alone, between others and at the input's end without LF.
TEST_F(LongLines, DecisiveBytesAtEveryPlace) {
  const std::vector<std::string> decisive = {
      "\xA9",                  // a copy, for utftolatin
      "\xFE",                  // a copy too
      "\xE9",                  // malformed UTF-8, Latin-1 for latintoutf
      "\xC3",                  // a lead cut short
      "\xE2\x82\xAC",          // beyond Latin-1
      "\xC5\x92",              // beyond, its low bits kept
      "\xC4\x80",              // beyond, written as a zero byte that ends utftolatin's result
      std::string("\0", 1),    // a zero byte that cuts the line
      "\xF8\x88\x80\x80\x80",  // five bytes, dropped
      "\xC3\xC3\xA9",          // a copy after a broken sequence
  };
  const std::string text = "d\xC3\xA9j\xC3\xA0 vu, ";
  std::string line;
  while (line.size() < 150) line += text;
  for (const Direction direction : {Direction::to_latin, Direction::to_utf8}) {
    for (const std::string &bytes : decisive) {
      for (std::size_t at = 0; at <= line.size(); ++at) {
        std::string faulty = line;
        faulty.insert(at, bytes);
        const std::string input = faulty + "\nab\n" + faulty + "\n" + faulty;
        for (const Source &source : sources(61 + at % 40)) {
          if (!same_both_ways(direction, input, 40, source)) return;
        }
      }
    }
  }
}

// One-fault texts at every place of two blocks and at every 31st alignment (37th for --to-utf8),
// each the middle of a line several times longer than a block, led by text of each kind (and
// by euros, which hold no ASCII to cut at). LineBlocks' sweep takes every seventh alignment of
// lines a few blocks long.
void one_fault_texts_in_long_lines(Direction direction) {
  std::size_t n = 0;
  one_fault::for_each_one_fault_text(
      one_fault::utf8_faults(),
      [&](const std::string &text, std::size_t offset, const one_fault::Fault &) {
        ++n;
        const std::string lead = n % 3 == 0 ? "caf\xC3\xA9 " : n % 3 == 1 ? "ab " : "\xE2\x82\xAC";
        std::string line;
        while (line.size() < offset + 40) line += lead;
        line += text + line;
        const std::string input = "a\n" + line + "\n" + line;
        const std::size_t block = 16 + n % 50;
        // Mostly from a file: the cuts are the same from a pipe, whose kept bytes the test
        // above puts at every place, and each pipe costs the system a temporary file.
        const Source source = n % 8 == 0 ? sources(n % 200)[1 + n / 8 % 3] : Source{};
        return same_both_ways(direction, input, block, source, n % 2 ? 1 << 14 : 7 + n % 300);
      },
      direction == Direction::to_latin ? 31 : 37);
}

TEST_F(LongLines, ToLatinOneFaultTexts) {
  one_fault_texts_in_long_lines(Direction::to_latin);
}

TEST_F(LongLines, ToUtf8OneFaultTexts) {
  one_fault_texts_in_long_lines(Direction::to_utf8);
}

// Text with no ASCII for whole blocks, where a place to cut it is found only by decoding from
// the line's start.
TEST_F(LongLines, TextWithoutAscii) {
  for (const std::string &unit : {std::string("\xC3\xC3"), std::string("\xE2\x82\xC3"),
                                  std::string("\xC3\xA9"), std::string("\xE2\x82\xAC")}) {
    std::string line;
    while (line.size() < 300) line += unit;
    for (const std::string &tail : {std::string(), std::string("\xA9x"), std::string("\xE9")}) {
      for (const Direction direction : {Direction::to_latin, Direction::to_utf8}) {
        for (const Source &source : sources(100)) {
          if (!same_both_ways(direction, line + tail + "\n" + tail + line, 32, source)) return;
        }
      }
    }
  }
}

// Without the code page's table (the platform would not decode all its bytes), --to-utf8
// leaves every line to latintoutf, and a long one is read whole for it, however it is read.
TEST_F(LongLines, WithoutThePagesTableALongLineIsHeldWhole) {
  std::string line;
  while (line.size() < 500) line += "caf\xC3\xA9 ";
  const std::string input = line + "\n" + line + "\xE9\n" + line + std::string("\0x", 2) + line;
  const line_by_line::Run want = line_by_line::each_line_alone(Direction::to_utf8, input);
  for (const Source &source : sources(100)) {
    // The first call is the table's, which LineBlocks makes before any line.
    wincompat_fail_multibyte_to_wide(1);
    const line_by_line::Run got =
        line_by_line::in_blocks(Direction::to_utf8, input, 64, 1 << 18, source);
    wincompat_fail_none();
    EXPECT_TRUE(got.ok);
    EXPECT_EQ(hex(got.out), hex(want.out)) << (source.pipe ? "pipe" : "file");
    EXPECT_EQ(got.reports, want.reports);
  }
}

// Without its temporary file, a line kept from a pipe fails with a message that says why, and
// nothing of it is written as if it had been converted.
TEST_F(LongLines, TemporaryFileThatCannotBeMade) {
  const char *before = std::getenv("TMPDIR");
  const std::string saved = before != nullptr ? before : "";
  setenv("TMPDIR", "/nonexistent-marlet-folder", 1);
  std::string line;
  while (line.size() < 5000) line += "caf\xC3\xA9 ";
  const line_by_line::Run run = line_by_line::in_blocks(
      Direction::to_latin, "first\n" + line + "\n", 256, 1 << 18, Source{true, 1000});
  if (before != nullptr) {
    setenv("TMPDIR", saved.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.out.find("caf"), std::string::npos);
  EXPECT_EQ(run.reports,
            "marletconv: in:2: cannot make a temporary file in /nonexistent-marlet-folder/ for "
            "the long line: No such file or directory\n");
}

// The temporary file refused past a size (a file-size limit, its signal ignored): the same.
TEST_F(LongLines, TemporaryFileThatCannotBeWritten) {
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  std::string line;
  while (line.size() < 100000) line += "caf\xC3\xA9 ";
  rlimit limit = old;
  limit.rlim_cur = 20000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const line_by_line::Run run =
      line_by_line::in_blocks(Direction::to_utf8, line + "\n", 4096, 1 << 18, Source{true, 1000});
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.reports.find("marletconv: in:1: cannot keep the long line in a temporary file in "),
            std::string::npos)
      << run.reports;
  EXPECT_NE(run.reports.find("File too large"), std::string::npos) << run.reports;
}

}  // namespace
