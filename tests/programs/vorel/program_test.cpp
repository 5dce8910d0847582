// The vorel program end to end: the built binary run on files, with the real plug-in, checking
// what it prints on each stream and its exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <latin_reference.h>
#include <program_run.h>
#include <read_file.h>
#include <temporary_folder.h>

#include "french_locale.h"
#include "widest_line.h"

namespace {

const std::string vorel_binary = std::string(MARLET_BIN_DIR) + "/vorel";
const std::string project_dir = std::string(MARLET_TESTDATA) + "/../..";

struct Ran : ProgramEnd {
  bool exited = false;  // false when a signal ended it
};

bool write_all(int fd, const std::string &text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

class VorelProgram : public TemporaryFolder {
 protected:
  // Runs vorel with arguments, input on its standard input, from the folder cwd (the temporary
  // one by default); the two output streams are captured in files.
  Ran run(const std::vector<std::string> &arguments, const std::string &input = "",
          const std::string &cwd = "") const {
    std::vector<std::string> command = {vorel_binary};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return spawn(command, write("stdin.txt", input), cwd.empty() ? dir_ : cwd);
  }

  // Runs vorel under a limit that bash's ulimit sets ("-v 100000": 100,000 KiB of address
  // space), reading standard input from stdin_path.
  Ran run_limited(const std::string &limit, const std::vector<std::string> &arguments,
                  const std::string &stdin_path = "/dev/null") const {
    std::vector<std::string> command = {"/bin/bash", "-c", "ulimit " + limit + " && exec \"$@\"",
                                        "bash", vorel_binary};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return spawn(command, stdin_path, dir_);
  }

  using Environment = std::vector<std::pair<std::string, std::string>>;  // empty value: unset

  Ran spawn(const std::vector<std::string> &command, const std::string &in,
            const std::string &folder, const Environment &environment = {},
            const std::string &out_path = "") const {
    ProgramRun run;
    run.command = command;
    run.folder = folder;
    run.input = in;
    run.output = out_path.empty() ? path("stdout.txt") : out_path;
    run.read_output = out_path.empty();
    run.errors = path("stderr.txt");
    for (const auto &[name, value] : environment) {
      if (value.empty()) {
        run.unset.push_back(name);
      } else {
        run.environment.emplace_back(name, value);
      }
    }
    Ran ran;
    static_cast<ProgramEnd &>(ran) = run_program(run);
    ran.exited = ran.signal == 0 && ran.status >= 0;
    return ran;
  }

  Ran run_code(const std::string &code) const { return run({"-e", code}); }

  Ran run_in(const Environment &environment, const std::vector<std::string> &arguments) const {
    std::vector<std::string> command = {vorel_binary};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return spawn(command, "/dev/null", dir_, environment);
  }
};

// The Latin form of UTF-8 text, by the tests' model of utftolatin.
std::string latin_of(const std::string &utf8) {
  const std::optional<std::string> latin = reference::utf8_to_latin(utf8);
  EXPECT_TRUE(latin.has_value()) << "text that utftolatin hands back unconverted";
  return latin.value_or(utf8);
}

TEST_F(VorelProgram, Utf8FileToLatinAndBackThroughFiles) {
  const std::string original = read_file(std::string(MARLET_TESTDATA) + "/french_utf8.txt");
  ASSERT_FALSE(original.empty());
  write("french.txt", original);
  write("convert.vorel",
        "text = readlines(\"french.txt\");\n"
        "writelines(utf8tolatin(text), \"latin.txt\");\n"
        "writelines(latintoutf8(readlines(\"latin.txt\")), \"back.txt\");\n");
  const Ran ran = run({"convert.vorel"});
  EXPECT_TRUE(ran.exited);
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  EXPECT_EQ(ran.out, "");
  const std::string latin = read_file(path("latin.txt"));
  EXPECT_EQ(latin, latin_of(original));
  EXPECT_NE(latin, original);
  EXPECT_EQ(read_file(path("back.txt")), original);
}

TEST_F(VorelProgram, ConvertsEachElementOfATwoByThreeMatrix) {
  const Ran ran = run_code(
      "m = utf8tolatin([\"été\" \"naïve\" \"a\"; \"ça\" \"€\" \"Ÿ\"])\n[r, c] = size(m);\n"
      "disp([r c])\ndisp(latintoutf8(m))");
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  // € takes three bytes in UTF-8 and is dropped; Ÿ (U+0178) keeps its low eight bits.
  EXPECT_EQ(ran.out,
            "m  =\n"
            "  \"\\xE9t\\xE9\"  \"na\\xEFve\"  \"a\"\n"
            "  \"\\xE7a\"      \"\"          \"x\"\n"
            "  2  3\n"
            "  \"été\"  \"naïve\"  \"a\"\n"
            "  \"ça\"   \"\"       \"x\"\n");
}

TEST_F(VorelProgram, ThePlugInsErrorsReachStandardError) {
  const struct {
    const char *code;
    const char *err_start;
  } cases[] = {
      {"utf8tolatin(1)",
       "-e:1:1: utf8tolatin: Wrong type for input argument #1: String expected.\n"},
      {"x = latintoutf8([1 2])",
       "-e:1:5: latintoutf8: Wrong type for input argument #1: String expected.\n"},
      {"utf8tolatin(\"a\", \"b\")", "-e:1:1: utf8tolatin: Wrong number of input arguments"},
      {"\n  utf8tolatin()", "-e:2:3: utf8tolatin: Wrong number of input arguments"},
      {"[a, b] = utf8tolatin(\"x\")", "-e:1:10: utf8tolatin: Wrong number of output arguments"},
  };
  for (const auto &c : cases) {
    const Ran ran = run_code(std::string(c.code) + "\ndisp(\"not reached\")");
    EXPECT_EQ(ran.status, 1) << c.code;
    EXPECT_EQ(ran.err.rfind(c.err_start, 0), 0u) << c.code << "\n" << ran.err;
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
    EXPECT_EQ(ran.out, "") << c.code;
  }
}

TEST_F(VorelProgram, CodePageSelectsHowLatinIsRead) {
  const std::string code = "latintoutf8(ascii([128 200]))";
  Ran ran = run_code(code);
  EXPECT_EQ(ran.out, "ans  =\n  \"€È\"\n") << ran.err;
  ran = run({"--codepage", "1251", "-e", code});
  EXPECT_EQ(ran.out, "ans  =\n  \"ЂИ\"\n") << ran.err;
  ran = run({"--codepage=1253", "-e", "latintoutf8(ascii(193))"});
  EXPECT_EQ(ran.out, "ans  =\n  \"Α\"\n") << ran.err;
  ran = run({"--codepage", "1234", "-e", code});
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.err,
            "vorel: unknown code page \"1234\" (known: 874, 1250 to 1258)\nTry 'vorel --help'.\n");
  EXPECT_EQ(ran.out, "");
  // By its name, as iconv users write it.
  ran = run({"--codepage", "WINDOWS-1251", "-e", code});
  EXPECT_EQ(ran.out, "ans  =\n  \"ЂИ\"\n") << ran.err;
}

TEST_F(VorelProgram, PluginThatCannotBeLoadedIsReportedWithDlerrorsText) {
  Ran ran = run({"--plugin", path("libnothere.so"), "-e", "1"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "vorel: cannot load the plug-in: " + path("libnothere.so") +
                         ": cannot open shared object file: No such file or directory\n");
  const std::string not_elf = write("libjunk.so", "not a library");
  ran = run({"--plugin", not_elf, "-e", "1"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("vorel: cannot load the plug-in: " + not_elf + ":"), std::string::npos)
      << ran.err;
  // A library without the entry its name calls for.
  const std::string other = std::string(MARLET_LIB_DIR) + "/libwincompat.so";
  ran = run({"--plugin", other, "-e", "1"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_NE(ran.err.find("vorel: cannot find the plug-in's entry: "), std::string::npos);
  EXPECT_NE(ran.err.find("undefined symbol: wincompat_"), std::string::npos) << ran.err;
  // Named explicitly, the real plug-in works as the default one does.
  ran = run({"--plugin", std::string(MARLET_LIB_DIR) + "/libmarletbridge.so", "-e",
             "utf8tolatin(\"é\")"});
  EXPECT_EQ(ran.out, "ans  =\n  \"\\xE9\"\n") << ran.err;
}

// A plug-in of the tests' own: the arguments reach positions 1 to n, several outputs come back
// in order, and a plug-in that publishes nothing is an error rather than a missing value.
TEST_F(VorelProgram, CallsReachAnyPluginThroughTheHostRecords) {
  const std::string echo = std::string(MARLET_LIB_DIR) + "/libvorelecho.so";
  Ran ran =
      run({"--leak-report", "--plugin", echo, "-e", "[a, b] = utf8tolatin(\"x\", [1 2; 3 4])"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "vorel: no host blocks left allocated\n");
  EXPECT_EQ(ran.out, "a  =\n  \"x\"\nb  =\n  1  2\n  3  4\n");
  ran = run({"--plugin", echo, "-e", "[a, b] = utf8tolatin(\"x\")"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "-e:1:10: utf8tolatin: Output 2 names position 0, which holds no variable.\n");
  ran = run({"--plugin", echo, "-e", "latintoutf8(\"x\")"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "-e:1:1: latintoutf8: The plug-in returned without publishing an output.\n");
  ran = run({"--plugin", echo, "-e", "[a b c d e f g h i] = utf8tolatin(1)"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err,
            "-e:1:23: utf8tolatin: Wrong number of output arguments: at most 8 expected.\n");
}

TEST_F(VorelProgram, ExitStatusTellsHowTheRunEnded) {
  write("good.vorel", "disp(1)\n");
  write("bad.vorel", "disp(1)\nzz\ndisp(2)\n");
  write("syntax.vorel", "disp(1)\nx = [1 2\n");
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"-e", "disp(1)"}, "", 0, "  1\n", ""},
      {{"-e", "disp(1); quit; zz"}, "", 0, "  1\n", ""},
      {{"-e", "zz"}, "", 1, "", "-e:1:1: Undefined variable: zz.\n"},
      {{"-e", "disp(1)", "-e", "disp(2); zz", "-e", "disp(3)"},
       "",
       1,
       "  1\n  2\n",
       "-e:2:10: Undefined variable: zz.\n"},
      {{"-e", "disp(1)", "-e", "x = )"},
       "",
       1,
       "",
       "-e:2:5: Syntax error: expected a value but found \")\".\n"},
      {{"good.vorel"}, "", 0, "  1\n", ""},
      {{"bad.vorel"}, "", 1, "  1\n", "bad.vorel:2:1: Undefined variable: zz.\n"},
      {{"syntax.vorel"},
       "",
       1,
       "",
       "syntax.vorel:3:1: Syntax error: the \"[\" at line 2, column 5 is not closed.\n"},
      {{"missing.vorel"},
       "",
       1,
       "",
       "vorel: cannot read \"missing.vorel\": No such file or directory\n"},
      {{"."}, "", 1, "", "vorel: cannot read \".\": Is a directory\n"},
      {{}, "disp(1)\nzz\ndisp(2)\n", 1, "  1\n", "-:2:1: Undefined variable: zz.\n"},
      {{"-"}, "disp(1)\nzz\n", 1, "  1\n", "-:2:1: Undefined variable: zz.\n"},
      {{"--", "-"}, "exit\nzz\n", 0, "", ""},
      {{}, "disp(1)\n", 0, "  1\n", ""},
      {{}, "", 0, "", ""},
      {{"--bogus"}, "", 2, "", "vorel: unknown option \"--bogus\"\nTry 'vorel --help'.\n"},
      {{"-e", "1", "good.vorel"},
       "",
       2,
       "",
       "vorel: give either -e CODE or a FILE\nTry 'vorel --help'.\n"},
  };
  for (const auto &c : cases) {
    const Ran ran = run(c.arguments, c.input);
    const std::string what = c.arguments.empty() ? "stdin " + c.input : c.arguments.front();
    EXPECT_TRUE(ran.exited) << what;
    EXPECT_EQ(ran.status, c.status) << what;
    EXPECT_EQ(ran.out, c.out) << what;
    EXPECT_EQ(ran.err, c.err) << what;
  }
  const Ran help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: vorel ", 0), 0u);
  const Ran version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vorel (marlet) " MARLET_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

TEST_F(VorelProgram, LeakReportShowsNothingLeftAfterCallsAndErrors) {
  write("in.txt", "été\nnaïve\n");
  Ran ran = run({"--leak-report", "-e",
                 "x = utf8tolatin(readlines(\"in.txt\")); y = latintoutf8(x);\n"
                 "z = utf8tolatin([\"a\" \"b\"; \"c\" \"d\"]); e = utf8tolatin(\"\");\n"
                 "writelines(y, \"out.txt\")"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "vorel: no host blocks left allocated\n");
  EXPECT_EQ(read_file(path("out.txt")), "été\nnaïve\n");
  // A failing plug-in call releases everything too; the status tells of the failure alone.
  ran = run({"--leak-report", "-e", "x = utf8tolatin(\"a\"); utf8tolatin(1)"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err,
            "-e:1:23: utf8tolatin: Wrong type for input argument #1: String expected.\n"
            "vorel: no host blocks left allocated\n");
}

// Under a limit on its address space, a program that does not fit in memory ends the run with a
// message and status 1, never an abort, and no host block is left.
TEST_F(VorelProgram, ProgramsThatDoNotFitInMemoryEndWithAMessage) {
#ifdef MARLET_SANITIZED
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under ulimit -v";
#endif
  // A sparse file: a gibibyte of program text that takes no room on the disk.
  const std::string big = write("big.vorel", "");
  ASSERT_EQ(truncate(big.c_str(), off_t{1} << 30), 0);
  const struct {
    std::vector<std::string> arguments;
    std::string in;
    std::string what;
  } cases[] = {
      {{"--leak-report", "big.vorel"}, "/dev/null", "\"big.vorel\""},
      // No size to know beforehand: read until memory runs out.
      {{"--leak-report", "/dev/zero"}, "/dev/null", "\"/dev/zero\""},
      {{"--leak-report"}, "/dev/zero", "standard input"},
      {{"--leak-report"}, big, "standard input"},
  };
  for (const auto &c : cases) {
    const Ran ran = run_limited("-v 200000", c.arguments, c.in);
    EXPECT_TRUE(ran.exited) << c.what;
    EXPECT_EQ(ran.status, 1) << c.what;
    EXPECT_EQ(ran.err, "vorel: cannot read " + c.what +
                           ": Out of memory\nvorel: no host blocks left allocated\n");
    EXPECT_EQ(ran.out, "");
  }
}

// A file converted under ever larger limits: too little memory to read it, then to convert it,
// then enough. Each run ends with its message or its result, the old output file stays whole
// until the new one is, and no host block is left.
TEST_F(VorelProgram, ConvertingAFileThatDoesNotFitInMemoryEndsWithAMessage) {
#ifdef MARLET_SANITIZED
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under ulimit -v";
#endif
  std::string line;
  while (line.size() < 48 * 1024) line += "L'été à Paris, ça coûte cher. ";
  std::string text;
  for (int i = 0; i < 500; ++i) text += line + "\n";  // some 24 MB
  write("french.txt", text);
  write("convert.vorel", "writelines(utf8tolatin(readlines(\"french.txt\")), \"latin.txt\")\n");
  const std::string none_left = "vorel: no host blocks left allocated\n";
  const std::set<std::string> clear_messages = {
      // memory that ran out in a call: the place names which
      "convert.vorel:1:1: Out of memory.\n",
      "convert.vorel:1:12: Out of memory.\n",
      "convert.vorel:1:24: Out of memory.\n",
      "convert.vorel:1:12: utf8tolatin: No more memory.\n",
      // utftolatin's null result, when its block is refused
      "convert.vorel:1:12: utf8tolatin: conversion error.\n",
  };
  int failed = 0, finished = 0;
  for (const int kib : {40000, 70000, 90000, 120000, 400000}) {
    SCOPED_TRACE(kib);
    write("latin.txt", "the old file\n");
    const Ran ran = run_limited("-v " + std::to_string(kib), {"--leak-report", "convert.vorel"});
    ASSERT_TRUE(ran.exited) << ran.err;
    ASSERT_GE(ran.err.size(), none_left.size()) << ran.err;
    EXPECT_EQ(ran.err.substr(ran.err.size() - none_left.size()), none_left) << ran.err;
    const std::string message = ran.err.substr(0, ran.err.size() - none_left.size());
    if (ran.status == 0) {
      ++finished;
      EXPECT_EQ(message, "");
      EXPECT_EQ(read("latin.txt"), latin_of(text));
    } else {
      ++failed;
      EXPECT_EQ(ran.status, 1);
      EXPECT_EQ(clear_messages.count(message), 1u) << message;
      EXPECT_EQ(read("latin.txt"), "the old file\n");
    }
    EXPECT_EQ(ran.out, "");
  }
  EXPECT_GT(failed, 0);
  EXPECT_GT(finished, 0);
}

// Past a limit on file size a write fails as on a full disk: a message, status 1, and the old
// file as it was.
TEST_F(VorelProgram, WritelinesPastTheFileSizeLimitKeepsTheOldFile) {
  write("out.txt", "the old file\n");
  const Ran ran = run_limited(
      "-f 64", {"-e", "writelines(\"" + std::string(100000, 'a') + "\", \"out.txt\"); disp(1)"});
  EXPECT_TRUE(ran.exited);
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "-e:1:1: writelines: Cannot write \"out.txt\": File too large.\n");
  EXPECT_EQ(read("out.txt"), "the old file\n");
}

TEST_F(VorelProgram, MalformedProgramsEndWithAnErrorNotACrash) {
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  const std::vector<std::string> programs = {
      std::string(200000, '('),
      std::string(200000, '['),
      "x = " + std::string(200000, '-') + "1",
      every_byte,
      "x = \"" + std::string(1 << 20, 'a'),
      "utf8tolatin(" + std::string(100000, '[') + "\"a\"" + std::string(100000, ']') + ")",
      "\x7F"
      "ELF\x02\x01\x01",
  };
  for (std::size_t k = 0; k < programs.size(); ++k) {
    const std::string file = write("bad" + std::to_string(k) + ".vorel", programs[k]);
    const Ran ran = run({file});
    EXPECT_TRUE(ran.exited) << k;
    EXPECT_EQ(ran.status, 1) << k;
    EXPECT_EQ(ran.err.rfind(file + ":1:", 0), 0u) << k << ": " << ran.err;
    EXPECT_NE(ran.err.find(": Syntax error: "), std::string::npos) << k << ": " << ran.err;
  }
}

// Programs nested as deep as the language allows, under stacks too small for them: an error at
// the level that did not fit and status 1, never a crash, whether the program comes from a
// file, -e or standard input. With the usual stack they run.
TEST_F(VorelProgram, NestingTooDeepForTheStackIsAnErrorNotACrash) {
  const auto repeat = [](const std::string &text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
  };
  const struct {
    std::string program;
    std::string out;
  } cases[] = {
      {repeat("size(", 200) + "1" + repeat(")", 200), "ans  =\n  1  2\n"},
      {repeat("(", 200) + "1" + repeat(")", 200), "ans  =\n  1\n"},
      {repeat("[", 200) + "1" + repeat("]", 200), "ans  =\n  1\n"},
      {repeat("-", 200) + "1", "ans  =\n  1\n"},
      {"x = " + repeat("[1 ", 199) + "1" + repeat("]", 199),
       "x  =\n  1" + repeat("  1", 199) + "\n"},
      {repeat("size([", 100) + "1" + repeat("])", 100), "ans  =\n  1  2\n"},
  };
  const std::string too_deep = ": Nesting too deep for the stack (ulimit -s sets its size).\n";
  for (const auto &c : cases) {
    SCOPED_TRACE(c.program.substr(0, 12));
    const std::string file = write("deep.vorel", c.program + "\n");
    const Ran roomy = run({file});
    EXPECT_EQ(roomy.err, "");
    EXPECT_EQ(roomy.status, 0);
    EXPECT_EQ(roomy.out, c.out);
    for (const char *kib : {"72", "96", "112"}) {
      for (const auto &[name, ran] :
           {std::pair{file, run_limited(std::string("-s ") + kib, {file})},
            std::pair{std::string("-e"), run_limited(std::string("-s ") + kib, {"-e", c.program})},
            std::pair{std::string("-"), run_limited(std::string("-s ") + kib, {"-"}, file)}}) {
        SCOPED_TRACE(std::string(kib) + " KiB, " + name);
        ASSERT_TRUE(ran.exited) << "a signal ended it";
        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(ran.out, "");
        // NAME:1:COLUMN: where a level opens (a call at its name).
        const std::string start = name + ":1:";
        ASSERT_EQ(ran.err.rfind(start, 0), 0u) << ran.err;
        const std::size_t column_end = ran.err.find(':', start.size());
        ASSERT_NE(column_end, std::string::npos) << ran.err;
        EXPECT_EQ(ran.err.substr(column_end), too_deep);
        const std::size_t column = std::stoul(ran.err.substr(start.size()));
        ASSERT_GE(column, 1u);
        ASSERT_LE(column, c.program.size());
        EXPECT_NE(std::string("([-s").find(c.program[column - 1]), std::string::npos) << ran.err;
      }
    }
  }
}

TEST_F(VorelProgram, TheExampleScriptRuns) {
  const Ran ran = run({std::string(MARLET_TESTDATA) + "/latin_roundtrip.vorel"}, "", project_dir);
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  EXPECT_NE(ran.out.find("  \"L'\\xE9t\\xE9 \\xE0 Paris\"\n"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("back  =\n  \"L'été à Paris\"\n"), std::string::npos) << ran.out;
}

// Under a French locale the messages of the plug-in, the host and vorel are French, read from
// the catalog that the build tree holds in share/locale; numbers read and show as in C.
TEST_F(VorelProgram, MessagesFollowTheLocaleAndNumbersDoNot) {
  const marlet_test::FrenchLocale &french = marlet_test::french_locale();
  if (french.name.empty()) GTEST_SKIP() << "no French locale, and localedef cannot make one";
  const Environment in_french = {
      {"LC_ALL", french.name}, {"LOCPATH", french.locpath}, {"LANGUAGE", ""}};
  Ran ran = run_in(in_french, {"-e", "x = [1.5 -0.25 1e-7]\ny = 2.5; disp(y)\nutf8tolatin(1)"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out, "x  =\n  1.5  -0.25  1e-07\n  2.5\n");
  EXPECT_EQ(ran.err,
            "-e:3:1: utf8tolatin : Type erroné de l'argument d'entrée n°1 : une chaîne est "
            "attendue.\n");
  ran = run_in(in_french, {"-e", "disp(zz)"});
  EXPECT_EQ(ran.err, "-e:1:6: Variable non définie : zz.\n");
  ran = run_in(in_french, {"-e", "disp(1)\n  \"abc"});
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(ran.err, "-e:2:3: Erreur de syntaxe : chaîne non terminée.\n");
  ran = run_in(in_french, {"-e", "utf8tolatin()"});
  EXPECT_EQ(ran.err,
            "-e:1:1: utf8tolatin : Nombre erroné d'arguments d'entrée : attendu 1, donné 0.\n");
  ran = run_in(in_french, {"--bogus"});
  EXPECT_EQ(ran.status, 2);
  EXPECT_EQ(ran.err, "vorel : option inconnue « --bogus »\nEssayez « vorel --help ».\n");

  // LANGUAGE alone chooses the language once the locale is not plain C.
  ran = run_in({{"LC_ALL", ""}, {"LANG", "C.UTF-8"}, {"LANGUAGE", "fr"}}, {"-e", "zz"});
  EXPECT_EQ(ran.err, "-e:1:1: Variable non définie : zz.\n");
  ran = run_in({{"LC_ALL", "C"}, {"LANGUAGE", ""}}, {"-e", "zz"});
  EXPECT_EQ(ran.err, "-e:1:1: Undefined variable: zz.\n");
}

// --help within 80 columns, here and in French; did you mean in French too.
TEST_F(VorelProgram, HelpFitsEightyColumnsInEveryLanguage) {
  Ran ran = run_in({{"LC_ALL", "C"}}, {"--help"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_LE(widest_line(ran.out), 80u) << ran.out;
  const marlet_test::FrenchLocale &french = marlet_test::french_locale();
  if (french.name.empty()) GTEST_SKIP() << "no French locale, and localedef cannot make one";
  const Environment in_french = {
      {"LC_ALL", french.name}, {"LOCPATH", french.locpath}, {"LANGUAGE", ""}};
  ran = run_in(in_french, {"--help"});
  EXPECT_NE(ran.out.find("Utilisation"), std::string::npos) << ran.out;
  EXPECT_LE(widest_line(ran.out), 80u) << ran.out;
  ran = run_in(in_french, {"-e", "utf8tolatn(\"a\")"});
  EXPECT_EQ(ran.err,
            "-e:1:1: Fonction non d\xC3\xA9"
            "finie : utf8tolatn. Vouliez-vous dire utf8tolatin ?\n");
}

// What cannot be written to standard output fails the statement that showed it, with a message
// and status 1, as a failed writelines does; a run that shows nothing is not affected.
TEST_F(VorelProgram, AFailedWriteToStandardOutputIsAnError) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  } cases[] = {
      {{"-e", "x = \"abc\""},
       1,
       "-e:1:1: Cannot write to standard output: No space left on device.\n"},
      {{"-e", "disp(1)", "-e", "disp(2)"},
       1,
       "-e:1:1: Cannot write to standard output: No space left on device.\n"},
      {{"-e", "x = 1; writelines(\"a\", \"out.txt\")"}, 0, ""},
      {{"--version"}, 1, "vorel: cannot write to standard output: No space left on device\n"},
      {{"--help"}, 1, "vorel: cannot write to standard output: No space left on device\n"},
  };
  for (const auto &c : cases) {
    std::vector<std::string> command = {vorel_binary};
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const Ran ran = spawn(command, "/dev/null", dir_, {}, "/dev/full");
    EXPECT_TRUE(ran.exited) << c.arguments.back();
    EXPECT_EQ(ran.status, c.status) << c.arguments.back();
    EXPECT_EQ(ran.err, c.err) << c.arguments.back();
  }
}

// At a terminal, vorel prompts and goes on after an error; quit ends it with status 0.
TEST_F(VorelProgram, PromptAtATerminalGoesOnAfterErrors) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(vorel_binary.c_str(), vorel_binary.c_str(), static_cast<char *>(nullptr));
    _exit(127);
  }
  const std::string input = "zz\nx = [1\n2]\nutf8tolatin(5)\ndisp(\"still here\")\nquit\n\x04";
  ASSERT_EQ(write_all(terminal, input), true);
  std::string seen;
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(terminal, buffer, sizeof buffer);
    if (got > 0)
      seen.append(buffer, static_cast<std::size_t>(got));
    else if (got < 0 && errno == EINTR)
      continue;
    else
      break;  // EIO once the program has ended
  }
  close(terminal);
  int wait_status = 0;
  ASSERT_EQ(waitpid(child, &wait_status, 0), child);
  ASSERT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), 0);
  EXPECT_NE(seen.find("vorel> "), std::string::npos) << seen;
  EXPECT_NE(seen.find("  ...> "), std::string::npos) << seen;
  EXPECT_NE(seen.find("Undefined variable: zz."), std::string::npos) << seen;
  EXPECT_NE(seen.find("x  =\r\n  1\r\n  2\r\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("utf8tolatin: Wrong type for input argument #1: String expected."),
            std::string::npos)
      << seen;
  EXPECT_NE(seen.find("  \"still here\""), std::string::npos) << seen;
}

}  // namespace

namespace {

// A vorel session on a pseudo-terminal, driven key by key.
class Terminal {
 public:
  explicit Terminal(const std::string &home) {
    child_ = forkpty(&fd_, nullptr, nullptr, nullptr);
    if (child_ == 0) {
      setenv("TERM", "xterm", 1);
      setenv("HOME", home.c_str(), 1);  // no ~/.editrc of the user's, nor their history
      unsetenv("XDG_STATE_HOME");
      setenv("LC_ALL", "C.UTF-8", 1);
      unsetenv("LANGUAGE");
      execl(vorel_binary.c_str(), vorel_binary.c_str(), static_cast<char *>(nullptr));
      _exit(127);
    }
  }
  ~Terminal() {
    if (fd_ >= 0) close(fd_);
    if (child_ > 0 && !waited_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }
  bool started() const { return child_ > 0; }
  bool type(const std::string &keys) { return write_all(fd_, keys); }

  // Waits until the line editor has taken the terminal out of canonical mode. Keys typed before
  // that are echoed by the terminal itself and read by the editor later, so seeing them is no
  // sign that the editor has them.
  bool wait_until_editing() {
    const char *slave_name = ptsname(fd_);
    if (slave_name == nullptr) return false;
    const int slave = open(slave_name, O_RDWR | O_NOCTTY);
    if (slave < 0) return false;
    bool editing = false;
    for (int tries = 0; tries < 20000 && !editing; ++tries) {
      termios settings{};
      if (tcgetattr(slave, &settings) != 0) break;
      editing = (settings.c_lflag & ICANON) == 0;
      if (!editing) usleep(1000);
    }
    close(slave);
    return editing;
  }

  // Reads until what was shown since the last call holds needle; false if the program ends or
  // stays silent for a long while first (a safeguard, not a measure of speed).
  bool wait_for(const std::string &needle) {
    while (pending_.find(needle) == std::string::npos) {
      pollfd input{fd_, POLLIN, 0};
      if (poll(&input, 1, 20000) <= 0) return false;
      char buffer[4096];
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got <= 0) return false;
      pending_.append(buffer, static_cast<std::size_t>(got));
      shown_.append(buffer, static_cast<std::size_t>(got));
    }
    pending_.erase(0, pending_.find(needle) + needle.size());
    return true;
  }
  const std::string &shown() const { return shown_; }

  // The exit status, or -1 when a signal ended the program.
  int status() {
    int wait_status = 0;
    if (waitpid(child_, &wait_status, 0) != child_) return -1;
    waited_ = true;
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  }

 private:
  int fd_ = -1;
  pid_t child_ = -1;
  bool waited_ = false;
  std::string pending_, shown_;
};

// At a terminal: the up arrow recalls the line entered before, Ctrl-C drops the line being
// typed and the session goes on, exit ends it with status 0.
TEST_F(VorelProgram, PromptEditsLinesKeepsHistoryAndSurvivesCtrlC) {
  // The kernel sends SIGINT for Ctrl-C before it discards what the terminal has not shown yet,
  // so the prompt that the interrupt brings back could go with it; the user's ~/.editrc can
  // keep it, and so does this one.
  write(".editrc", "setty -d +noflsh\n");
  Terminal terminal(dir_);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.wait_for("vorel> ")) << terminal.shown();
  ASSERT_TRUE(terminal.type("x = 41\r"));
  ASSERT_TRUE(terminal.wait_for("x  =\r\n  41\r\n")) << terminal.shown();
  ASSERT_TRUE(terminal.wait_for("vorel> ")) << terminal.shown();
  // Up arrow recalls "x = 41"; Ctrl-A goes to its start, where "y = 5; " goes in. (No key that
  // the terminal's own line discipline takes, such as Ctrl-D, which it would swallow as the end
  // of input if it came before the editor has switched the terminal to raw mode.)
  ASSERT_TRUE(terminal.type("\x1b[A\x01y = 5; \r"));
  ASSERT_TRUE(terminal.wait_for("x  =\r\n  41\r\n")) << terminal.shown();
  ASSERT_TRUE(terminal.wait_for("vorel> ")) << terminal.shown();
  ASSERT_TRUE(terminal.type("disp(y)\r"));
  ASSERT_TRUE(terminal.wait_for("  5\r\n")) << terminal.shown();
  ASSERT_TRUE(terminal.wait_for("vorel> ")) << terminal.shown();
  // Ctrl-C while typing: the line is dropped, not run.
  ASSERT_TRUE(terminal.wait_until_editing());
  ASSERT_TRUE(terminal.type("zz_typed_then_dropped"));
  ASSERT_TRUE(terminal.wait_for("dropped")) << terminal.shown();
  ASSERT_TRUE(terminal.type("\x03"));
  ASSERT_TRUE(terminal.wait_for("vorel> ")) << terminal.shown();
  ASSERT_TRUE(terminal.type("disp(7)\r"));
  ASSERT_TRUE(terminal.wait_for("  7\r\n")) << terminal.shown();
  ASSERT_TRUE(terminal.type("exit\r"));
  EXPECT_EQ(terminal.status(), 0) << terminal.shown();
  EXPECT_EQ(terminal.shown().find("Undefined variable"), std::string::npos) << terminal.shown();
}

// A word left with Ctrl and the left arrow; the history kept between sessions, in a file that
// only its owner may read.
TEST_F(VorelProgram, PromptMovesByWordsAndKeepsHistoryBetweenSessions) {
  {
    Terminal terminal(dir_);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(terminal.wait_for("vorel> ")) << terminal.shown();
    // "y = 12", a word left, "3": y = 312.
    ASSERT_TRUE(terminal.type("y = 12\x1b[1;5D3\r"));
    ASSERT_TRUE(terminal.wait_for("y  =\r\n  312\r\n")) << terminal.shown();
    ASSERT_TRUE(terminal.wait_for("vorel> ")) << terminal.shown();
    ASSERT_TRUE(terminal.type("exit\r"));
    EXPECT_EQ(terminal.status(), 0) << terminal.shown();
  }
  const std::string history = dir_ + "/.local/state/vorel/history";
  struct stat status {};
  ASSERT_EQ(stat(history.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_NE(read_file(history).find("312"), std::string::npos) << read_file(history);

  Terminal terminal(dir_);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.wait_for("vorel> ")) << terminal.shown();
  // Two lines back: "exit" first, then "y = 312".
  ASSERT_TRUE(terminal.type("\x1b[A\x1b[A\r"));
  ASSERT_TRUE(terminal.wait_for("y  =\r\n  312\r\n")) << terminal.shown();
  ASSERT_TRUE(terminal.type("exit\r"));
  EXPECT_EQ(terminal.status(), 0) << terminal.shown();
}

// A session at a terminal starts with a line that names help; Tab completes a function's name
// and a file's inside a string; an unknown name is met with the nearest; Ctrl-C stops a long
// display and the prompt comes back.
TEST_F(VorelProgram, PromptNamesHelpCompletesAndStopsALongDisplay) {
  write(".editrc", "setty -d +noflsh\n");
  std::string many;
  for (int i = 0; i < 300000; ++i) many += "line " + std::to_string(i) + "\n";
  write("many_lines.txt", many);
  Terminal terminal(dir_);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.wait_for("vorel " MARLET_VERSION ": \"help\" lists the "
                                "functions, \"help NAME\" tells of one, \"quit\" ends.\r\n"))
      << terminal.shown();
  ASSERT_TRUE(terminal.wait_for("vorel> ")) << terminal.shown();
  // "utf8tol" and Tab: utf8tolatin; a file name inside the string, from the folder typed.
  ASSERT_TRUE(terminal.type("x = utf8tol\t(readlines(\"" + dir_ + "/many_l\t));\r"));
  ASSERT_TRUE(terminal.wait_for("vorel> ")) << terminal.shown();
  ASSERT_TRUE(terminal.type("size(x)\r"));
  ASSERT_TRUE(terminal.wait_for("ans  =\r\n  300000  1\r\n")) << terminal.shown();
  ASSERT_TRUE(terminal.type("x\r"));
  ASSERT_TRUE(terminal.wait_for("x  =  (300000x1 string matrix; disp(x) shows every row)\r\n"))
      << terminal.shown();
  ASSERT_TRUE(terminal.wait_for("  ... 299980 rows not shown ...\r\n")) << terminal.shown();
  ASSERT_TRUE(terminal.wait_for("vorel> ")) << terminal.shown();
  ASSERT_TRUE(terminal.type("utf8tolatn(\"a\")\r"));
  ASSERT_TRUE(terminal.wait_for("Undefined function: utf8tolatn. Did you mean utf8tolatin?"))
      << terminal.shown();
  ASSERT_TRUE(terminal.wait_for("vorel> ")) << terminal.shown();
  // All of it: Ctrl-C once it is under way stops it.
  ASSERT_TRUE(terminal.type("disp(x)\r"));
  ASSERT_TRUE(terminal.wait_for("\"line 1000\"")) << terminal.shown().substr(0, 2000);
  ASSERT_TRUE(terminal.type("\x03"));
  ASSERT_TRUE(terminal.wait_for("Interrupted."))
      << terminal.shown().substr(terminal.shown().size() - 2000);
  ASSERT_TRUE(terminal.wait_for("vorel> ")) << terminal.shown();
  ASSERT_TRUE(terminal.type("disp(7)\r"));
  ASSERT_TRUE(terminal.wait_for("  7\r\n")) << terminal.shown();
  ASSERT_TRUE(terminal.type("exit\r"));
  EXPECT_EQ(terminal.status(), 0);
  // The last row was shown once, in the summary: the display that Ctrl-C stopped never got there.
  const std::string &shown = terminal.shown();
  EXPECT_EQ(shown.find("\"line 299999\""), shown.rfind("\"line 299999\"")) << "it ran on";
}

// Two sessions at once, each quitting in turn: the history holds the lines of both.
TEST_F(VorelProgram, SessionsAtOnceKeepEachOthersHistory) {
  Terminal first(dir_), second(dir_);
  ASSERT_TRUE(first.started() && second.started());
  ASSERT_TRUE(first.wait_for("vorel> ")) << first.shown();
  ASSERT_TRUE(second.wait_for("vorel> ")) << second.shown();
  ASSERT_TRUE(first.type("from_first = 1\r"));
  ASSERT_TRUE(first.wait_for("vorel> ")) << first.shown();
  ASSERT_TRUE(second.type("from_second = 2\r"));
  ASSERT_TRUE(second.wait_for("vorel> ")) << second.shown();
  ASSERT_TRUE(first.type("exit\r"));
  EXPECT_EQ(first.status(), 0) << first.shown();
  ASSERT_TRUE(second.type("exit\r"));
  EXPECT_EQ(second.status(), 0) << second.shown();
  const std::string history = read_file(dir_ + "/.local/state/vorel/history");
  EXPECT_NE(history.find("from_first"), std::string::npos) << history;
  EXPECT_NE(history.find("from_second"), std::string::npos) << history;
}

}  // namespace
