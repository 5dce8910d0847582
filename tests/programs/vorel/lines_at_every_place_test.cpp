// readlines and writelines read and write a file eight bytes at a time: every line must still be
// split and written exactly, whatever its length and wherever its line feed falls in a word, and
// beside bytes that differ from a line feed or a NUL by one bit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <temporary_folder.h>
#include "lines_io.h"
#include "string_list.h"

namespace {

using VorelLinesAtEveryPlace = TemporaryFolder;

// Bytes one bit away from a line feed (0x0A) or a NUL, and others.
const char near_bytes[] = {'a', '\x0B', '\x08', '\x8A', '\x0E', '\x2A', '\x80', '\x01', '\xFF'};

// Lines of lengths 0 to 19 in turn, after a first line of first_length bytes, so that the line
// feeds fall at every place of a word.
std::vector<std::string> lines_from(std::size_t first_length, std::size_t count) {
  std::vector<std::string> lines;
  std::size_t k = 0;
  for (std::size_t n = 0; n < count; ++n) {
    std::string line;
    const std::size_t length = n == 0 ? first_length : (n * 7) % 20;
    for (std::size_t i = 0; i < length; ++i, ++k) line.push_back(near_bytes[k % sizeof near_bytes]);
    lines.push_back(line);
  }
  return lines;
}

std::string joined(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &line : lines) text += line + '\n';
  return text;
}

TEST_F(VorelLinesAtEveryPlace, EveryLineReadAndWrittenExactly) {
  for (std::size_t first = 0; first < 8; ++first) {
    for (const std::size_t count :
         {std::size_t{1}, std::size_t{2}, std::size_t{9}, std::size_t{300}}) {
      SCOPED_TRACE(testing::Message() << "first line " << first << ", " << count << " lines");
      const std::vector<std::string> lines = lines_from(first, count);
      const std::string text = joined(lines);
      EXPECT_EQ(vorel::read_lines(write("in.txt", text)), vorel::StringList(lines));
      // Without its last line feed, the last line ends the file (an empty one is then gone).
      std::vector<std::string> cut = lines;
      if (cut.back().empty()) cut.pop_back();
      EXPECT_EQ(vorel::read_lines(write("cut.txt", text.substr(0, text.size() - 1))),
                vorel::StringList(cut));
      vorel::write_lines(lines, path("out.txt"));
      EXPECT_EQ(read("out.txt"), text);
    }
  }
}

TEST_F(VorelLinesAtEveryPlace, RunsOfEmptyLines) {
  for (std::size_t count = 1; count <= 40; ++count) {
    SCOPED_TRACE(count);
    const std::vector<std::string> lines(count, "");
    EXPECT_EQ(vorel::read_lines(write("in.txt", std::string(count, '\n'))),
              vorel::StringList(lines));
    vorel::write_lines(lines, path("out.txt"));
    EXPECT_EQ(read("out.txt"), std::string(count, '\n'));
  }
}

}  // namespace
