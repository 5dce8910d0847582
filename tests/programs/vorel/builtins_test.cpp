// readlines and writelines on real files: every byte but NUL kept, lines split on LF alone.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <temporary_folder.h>
#include "error.h"
#include "lines_io.h"
#include "run_language.h"

namespace {

using VorelLinesFiles = TemporaryFolder;

// A last line without LF still counts, and a final LF opens no further line: "a" and "a\n" both
// give one line, while "\n" gives one empty line. CR stays in the line as an ordinary byte.
TEST_F(VorelLinesFiles, ReadlinesSplitsOnLfAlone) {
  const struct {
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"\n", {""}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\n\nb\n\n", {"a", "", "b", ""}},
      {"dos\r\nline\r\n", {"dos\r", "line\r"}},
      {"old\rmac\r", {"old\rmac\r"}},
      {"\xE9t\xE9\n\xFF\x01\n", {"\xE9t\xE9", "\xFF\x01"}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(vorel::read_lines(write("in.txt", c.content)), c.lines) << c.content;
}

TEST_F(VorelLinesFiles, ReadlinesGivesAColumnOrAnEmptyStringMatrix) {
  write("three.txt", "a\nb\nc\n");
  write("empty.txt", "");
  // The semicolon keeps x from being shown, so the output holds only its size, 3 by 1, and then e,
  // which stays a string value although it has no elements.
  const auto run =
      vorel_test::run_script("x = readlines(\"" + path("three.txt") +
                             "\"); size(x)\ne = readlines(\"" + path("empty.txt") + "\")");
  EXPECT_EQ(run.out, "ans  =\n  3  1\ne  =\n  [] (string)\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(VorelLinesFiles, ReadlinesRefusesANulByteNamingItsLine) {
  const std::string file = write("nul.txt", std::string("one\ntwo\nth\0ree\n", 15));
  try {
    vorel::read_lines(file);
    FAIL() << "no error";
  } catch (const vorel::Error &error) {
    EXPECT_EQ(std::string(error.what()), "readlines: Line 3 of \"" + file +
                                             "\" holds a NUL byte, which a string cannot hold.");
  }
}

TEST_F(VorelLinesFiles, ReadlinesReportsFilesItCannotRead) {
  // The two cases fail at different steps: the missing file cannot be opened, while a directory
  // opens for reading and fails at the first read, so the messages differ in their verb.
  const struct {
    std::string path;
    std::string message;
  } cases[] = {
      {path("missing.txt"),
       "readlines: Cannot open \"" + path("missing.txt") + "\": No such file or directory."},
      {dir_, "readlines: Cannot read \"" + dir_ + "\": Is a directory."},
  };
  for (const auto &c : cases) {
    try {
      vorel::read_lines(c.path);
      // Unlike FAIL, ADD_FAILURE does not leave the test, so the remaining case still runs.
      ADD_FAILURE() << "no error for " << c.path;
    } catch (const vorel::Error &error) {
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

TEST_F(VorelLinesFiles, WritelinesWritesColumnOrderEachFollowedByLf) {
  // The matrix has rows a c and b d, so going down the columns gives a, b, c, d. The second call
  // passes a matrix with no elements, which must still create its file, with nothing in it.
  const auto run =
      vorel_test::run_script("writelines([\"a\" \"c\"; \"b\" \"d\"], \"" + path("out.txt") +
                             "\")\nwritelines(readlines(\"" + write("empty.txt", "") + "\"), \"" +
                             path("none.txt") + "\")");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(read("out.txt"), "a\nb\nc\nd\n");
  EXPECT_TRUE(std::filesystem::exists(path("none.txt")));
  EXPECT_EQ(read("none.txt"), "");
}

TEST_F(VorelLinesFiles, EveryByteButNulSurvivesARoundTrip) {
  std::string all;
  // NUL is left out because it is refused, and LF because it would split the line; the other 254
  // byte values go into one string.
  for (int byte = 1; byte < 256; ++byte)
    if (byte != '\n') all += static_cast<char>(byte);
  const std::vector<std::string> lines = {all, "", "\r", "last"};
  vorel::write_lines(lines, path("all.txt"));
  EXPECT_EQ(vorel::read_lines(path("all.txt")), lines);
}

TEST_F(VorelLinesFiles, WritelinesReportsFilesItCannotWrite) {
  const std::string target = path("no-such-dir/out.txt");
  try {
    vorel::write_lines({"a"}, target);
    FAIL() << "no error";
  } catch (const vorel::Error &error) {
    EXPECT_EQ(std::string(error.what()),
              "writelines: Cannot open \"" + target + "\": No such file or directory.");
  }
  // /dev/full opens normally but fails writes with ENOSPC, so it reaches the write error where the
  // missing folder above stops at the open. Systems without the device skip this part.
  if (std::filesystem::exists("/dev/full")) {
    try {
      vorel::write_lines({std::string(1 << 16, 'x')}, "/dev/full");
      FAIL() << "a full device took the lines";
    } catch (const vorel::Error &error) {
      EXPECT_EQ(std::string(error.what()),
                "writelines: Cannot write \"/dev/full\": No space left on device.");
    }
  }
}

}  // namespace
