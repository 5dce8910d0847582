// A program started with standard input, output or error closed: no file it opens takes the
// closed descriptor's place, and reading or writing the closed stream is still an error.

#include <gtest/gtest.h>

#include "program_files.h"

namespace {

// Starts vorel and marletconv with one standard stream closed and checks the exit status, the
// error text where it can be captured, and the files in work/. A newly opened file gets the lowest
// free descriptor, so without care it could become the missing stream; exact file contents reveal
// that.
class ClosedDescriptors : public ProgramFiles {};

TEST_F(ClosedDescriptors, ReadingAClosedStandardInputFailsAndKeepsTheOutputFile) {
  put("out.txt", "precious\n");
  // With no input file named, marletconv reads standard input.
  ProgramRun run = marletconv({"--to-latin", "-o", "out.txt"});
  run.input = "";
  const ProgramEnd end = run_program(run);
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(end.err, "marletconv: cannot read standard input: Bad file descriptor\n");
  EXPECT_EQ(content("out.txt"), "precious\n");
  EXPECT_EQ(names(), std::vector<std::string>{"out.txt"});

  // The local variable hides the method of the same name, hence this->.
  ProgramRun program = this->program("vorel", {});
  program.input = "";
  const ProgramEnd vorel = run_program(program);
  EXPECT_EQ(vorel.status, 1);
  EXPECT_EQ(vorel.err, "vorel: cannot read standard input: Bad file descriptor\n");
}

TEST_F(ClosedDescriptors, AClosedStandardErrorKeepsReportsOutOfTheOutputFile) {
  // Latin-1 has é (C3 A9 becomes E9) but no euro sign (E2 82 AC), which is dropped, leaving the
  // space before the newline.
  put("lossy.txt", "caf\xc3\xa9 \xe2\x82\xac\n");
  put("latin.txt", "caf\xc3\xa9\n");
  struct Case {
    const char *input;
    const char *converted;
    int status;  // 1 when a report had to be dropped
  } cases[] = {{"lossy.txt", "caf\xe9 \n", 1}, {"latin.txt", "caf\xe9\n", 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.input);
    ProgramRun run = marletconv({"--to-latin", "-o", "out.txt", c.input});
    run.errors = "";
    EXPECT_EQ(run_program(run).status, c.status);
    EXPECT_EQ(content("out.txt"), c.converted);
  }
}

TEST_F(ClosedDescriptors, WritingAClosedStandardOutputFailsWhileFilesAreWritten) {
  put("in.txt", "caf\xc3\xa9\n");
  // disp comes last, so out.txt is already written when printing the size fails.
  ProgramRun run =
      vorel("x = readlines(\"in.txt\"); writelines(utf8tolatin(x), \"out.txt\"); disp(size(x))");
  run.output = "";
  const ProgramEnd end = run_program(run);
  EXPECT_EQ(end.status, 1);
  EXPECT_NE(end.err.find("Bad file descriptor"), std::string::npos) << end.err;
  EXPECT_EQ(content("out.txt"), "caf\xe9\n");

  // Without -o the converted text itself goes to standard output.
  ProgramRun converted = marletconv({"--to-latin", "in.txt"});
  converted.output = "";
  const ProgramEnd filter = run_program(converted);
  EXPECT_EQ(filter.status, 1);
  EXPECT_NE(filter.err.find("Bad file descriptor"), std::string::npos) << filter.err;
}

}  // namespace
