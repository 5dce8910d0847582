// An exact conversion read as a stream: whatever the block size, and wherever a block ends (in a
// line, in a character, in a malformed sequence), the output and the reports are those of the
// lines converted whole.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <hex_dump.h>
#include <one_fault_text.h>

#include "buffered_output.h"
#include "exact_conversion_names.h"
#include "loss_report.h"
#include "streamed_conversion.h"

namespace marletconv_test {
namespace {

using marletconv::LossReport;

const Encoding cp1252{Encoding::Kind::code_page, 1252};

using Result = StreamedConversion;

// The stream read block_bytes at a time.
Result streamed(ExactConverter &converter, const std::string &input, std::size_t block_bytes,
                std::size_t output_bytes = 5) {
  return streamed_conversion(converter, input, block_bytes, output_bytes);
}

// The same, each line converted whole and reported as marletconv reports it.
Result whole_lines(ExactConverter &converter, const std::string &input) {
  Result result{"", "", true};
  char *reports = nullptr;
  std::size_t reports_size = 0;
  std::FILE *errors = open_memstream(&reports, &reports_size);
  {
    LossReport losses(errors, false, 1000);
    std::size_t start = 0;
    for (unsigned long long line = 1; start < input.size(); ++line) {
      std::size_t end = input.find('\n', start);
      const bool has_newline = end != std::string::npos;
      if (!has_newline) end = input.size();
      Loss loss;
      converter.convert(input.data() + start, end - start, loss);
      if (loss.kind != LossKind::none) losses.add("in", line, loss);
      result.out.append(converter.data(), converter.size());
      if (has_newline) result.out += '\n';
      start = end + 1;
    }
  }
  std::fclose(errors);
  result.reports.assign(reports, reports_size);
  std::free(reports);
  return result;
}

TEST(ExactStream, EveryBlockSizeGivesWhatWholeLinesGive) {
  const std::string input =
      "caf\xC3\xA9 \xE2\x82\xAC 1\n"
      "\xE6\x97\xA5 then \xE6\x97\xA5 again and a long tail of plain text to cross blocks\n"
      "\n"
      "bad \xC3( and \xE2\x82 cut, \xF0\x9F\x98\x80 emoji, na\xC3\xAFve\n"
      "no newline at the end \xC5\x92uvre";
  for (const auto &[from, to] :
       {std::pair{utf8, cp1252}, std::pair{utf8, utf8}, std::pair{cp1252, utf8}}) {
    ExactConverter converter(from, to);
    const Result want = whole_lines(converter, input);
    if (converter.reads_utf8()) {
      ASSERT_NE(want.reports, "");
    }
    for (std::size_t block = 1; block <= 40; ++block) {
      SCOPED_TRACE("block of " + std::to_string(block));
      const Result got = streamed(converter, input, block);
      EXPECT_TRUE(got.ok);
      EXPECT_EQ(hex(got.out), hex(want.out));
      EXPECT_EQ(got.reports, want.reports);
    }
  }
}

// UTF-8 to UTF-8, in which only the fault can be lost: any other loss before it would hide it.
TEST(ExactStream, OneFaultAnywhereAcrossBlocksIsFoundOnceAtItsByte) {
  ExactConverter converter(utf8, utf8);
  one_fault::for_each_one_fault_text(
      one_fault::utf8_faults(),
      [&](const std::string &text, std::size_t offset, const one_fault::Fault &f) {
        // Two lines, so that the fault sits in a line that began in an earlier block.
        const std::string input = "first line\n" + text + "\nlast";
        const std::size_t block = 3 + (offset + text.size()) % 13;
        const Result want = whole_lines(converter, input);
        const Result got = streamed(converter, input, block, 1 << 16);
        EXPECT_EQ(want.reports.empty(), f.valid) << f.name;
        EXPECT_EQ(got.out, want.out) << f.name << ", block " << block;
        EXPECT_EQ(got.reports, want.reports) << f.name << ", block " << block;
        return !::testing::Test::HasFailure();
      },
      32);
}

}  // namespace
}  // namespace marletconv_test
