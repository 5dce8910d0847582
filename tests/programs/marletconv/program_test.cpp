// marletconv end to end: the built program run on files and pipes, checking what it writes, what
// it reports and its exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <available_memory.h>
#include <hex_dump.h>
#include <latin_reference.h>
#include <marlet/marlet.h>
#include <one_fault_text.h>
#include <program_run.h>
#include <read_file.h>
#include <vorel/heap.h>
#include <widest_line.h>

#include <temporary_folder.h>
#include "french_locale.h"

namespace {

const std::string program = std::string(MARLET_BIN_DIR) + "/marletconv";

using Ran = ProgramEnd;

class Marletconv : public TemporaryFolder {
 protected:
  // Runs the program with arguments, standard input read from the file in_path (or holding
  // input, written to a file), standard output to out_path (a file of the folder by default).
  Ran run(const std::vector<std::string> &arguments, const std::string &input = "",
          const std::string &out_path = "") const {
    return spawn(arguments, write("stdin.txt", input), out_path);
  }

  // The same with standard input a pipe that a child of ours fills.
  Ran run_piped(const std::vector<std::string> &arguments, const std::string &input) const {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t feeder = fork();
    if (feeder == 0) {
      close(fds[0]);
      std::size_t done = 0;
      while (done < input.size()) {
        const ssize_t wrote = ::write(fds[1], input.data() + done, input.size() - done);
        if (wrote <= 0) _exit(1);
        done += static_cast<std::size_t>(wrote);
      }
      _exit(0);
    }
    close(fds[1]);
    const Ran ran = spawn(arguments, "/dev/fd/" + std::to_string(fds[0]), "");
    close(fds[0]);
    int status = 0;
    waitpid(feeder, &status, 0);
    return ran;
  }

  Ran spawn(const std::vector<std::string> &arguments, const std::string &in_path,
            const std::string &out_path) const {
    ProgramRun run;
    run.command = {program};
    run.command.insert(run.command.end(), arguments.begin(), arguments.end());
    run.folder = dir_;
    run.input = in_path;
    run.output = out_path.empty() ? path("stdout.txt") : out_path;
    run.read_output = out_path.empty();
    run.errors = path("stderr.txt");
    run.environment = environment;
    return run_program(run);
  }

  // Set in the program's environment.
  std::vector<std::pair<std::string, std::string>> environment;

  // Names in the folder other than the test's own stdin, stdout and stderr files.
  std::vector<std::string> folder_names() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir_)) {
      const std::string name = entry.path().filename();
      if (name != "stdin.txt" && name != "stdout.txt" && name != "stderr.txt")
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The library called directly on one line's content, as a C string.
std::string library(bool to_latin, const std::string &line) {
  char *converted = to_latin ? utftolatin(line.c_str()) : latintoutf(line.c_str());
  EXPECT_NE(converted, nullptr);
  std::string text = converted != nullptr ? converted : "";
  VOREL_FREE(converted);
  return text;
}

TEST_F(Marletconv, FrenchTextToLatinAndBackThroughFilesAndPipes) {
  const std::string original = read_file(std::string(MARLET_TESTDATA) + "/french_utf8.txt");
  ASSERT_NE(original.find("\xC3\xA9"), std::string::npos);
  write("french.txt", original);
  // The file holds only Latin-1 characters: each becomes its byte, lines and ends untouched.
  const std::optional<std::string> model = reference::utf8_to_latin(original);
  ASSERT_TRUE(model);
  Ran ran = run({"--to-latin", "french.txt"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "");
  EXPECT_EQ(ran.out, *model);
  write("latin.txt", ran.out);

  ran = run_piped({"--to-utf8"}, *model);
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, original);
  // Several inputs, standard input among them as "-", one after the other.
  ran = run({"--to-utf8", "latin.txt", "-", "french.txt"}, *model);
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.out, original + original + original);
}

TEST_F(Marletconv, LineEndsAreKeptAsTheyWere) {
  const struct {
    const char *direction;
    std::string in, out;
  } cases[] = {
      {"--to-latin", "caf\xC3\xA9\r\n\xC3\xA0\r\n", "caf\xE9\r\n\xE0\r\n"},
      {"--to-latin", "no final LF \xC3\xA9", "no final LF \xE9"},
      {"--to-latin", "\n\n\r\n\r", "\n\n\r\n\r"},
      {"--to-latin", "a\rb\xC3\xA9\n", "a\rb\xE9\n"},
      {"--to-utf8", "caf\xE9\r\n\xE0\r\n", "caf\xC3\xA9\r\n\xC3\xA0\r\n"},
      {"--to-utf8", "\x80", "\xE2\x82\xAC"},
      {"--to-utf8", "", ""},
  };
  for (const auto &c : cases) {
    const Ran ran = run({c.direction}, c.in);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(hex(ran.out), hex(c.out)) << c.direction << " " << hex(c.in);
    EXPECT_EQ(ran.err, "");
  }
}

TEST_F(Marletconv, EachLineThatLosesTextIsReported) {
  write("a.txt", "\xC5\x92uvre \xE2\x82\xAC\nfine \xC3\xA9\nbad \xC3(\n");
  write("b.txt", "ok\nx\xF0\x9F\x98\x80\n");
  const Ran ran = run({"--to-latin", "a.txt", "-", "b.txt"}, std::string("ab\0cd\n", 6));
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(hex(ran.out), hex("Ruvre \nfine \xE9\nbad \nab\nok\nx\n"));
  EXPECT_EQ(ran.err,
            "a.txt:1: text lost at byte 1: U+0152 is not in Latin-1\n"
            "a.txt:3: text lost at byte 5: malformed UTF-8\n"
            "<stdin>:1: text lost at byte 3: a zero byte cuts the line short\n"
            "b.txt:2: text lost at byte 2: U+1F600 is not in Latin-1\n"
            "marletconv: text lost on 4 lines\n");
}

// utftolatin hands back a line with a byte that cannot begin a character as it was: it is written
// out unchanged, but told of and counted as a loss, like any line whose text did not convert.
TEST_F(Marletconv, LineLeftUnconvertedIsReportedAndFailsUnderStrict) {
  const std::string line = "caf\xC3\xA9 \xA9 \xE2\x82\xAC";
  const std::string report =
      "<stdin>:2: line left unconverted: byte 0xA9 at 7 cannot start a character\n";
  Ran ran = run({"--to-latin"}, "ok\n" + line + "\n");
  EXPECT_EQ(ran.status, 1) << ran.err;
  EXPECT_EQ(hex(ran.out), hex("ok\n" + line + "\n"));
  EXPECT_EQ(ran.err, report + "marletconv: text lost on 1 line\n");
  ran = run_piped({"--to-latin", "--strict"}, "ok\n" + line + "\n");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, report + "marletconv: text lost on 1 line\n");
  const std::string out = write("out.txt", "old\n");
  ran = run({"--to-latin", "--strict", "-o", out}, "ok\n" + line + "\n");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(read_file(out), "old\n");
  EXPECT_EQ(folder_names(), std::vector<std::string>{"out.txt"});
}

TEST_F(Marletconv, OnlyTheFirstTenLossesAreShownThenTheTotal) {
  std::string input;
  for (int i = 0; i < 25; ++i) input += i % 2 == 0 ? "\xE2\x82\xAC\n" : "fine\n";
  const Ran ran = run({"--to-latin"}, input);
  EXPECT_EQ(ran.status, 1);
  std::string want;
  for (int line = 1; line <= 19; line += 2)
    want += "<stdin>:" + std::to_string(line) + ": text lost at byte 1: U+20AC is not in Latin-1\n";
  want += "marletconv: text lost on 13 lines\nmarletconv: only the first 10 are shown\n";
  EXPECT_EQ(ran.err, want);
}

TEST_F(Marletconv, ZeroByteCutsTheLineInEitherDirection) {
  for (const char *direction : {"--to-latin", "--to-utf8"}) {
    const Ran ran = run({direction}, std::string("x\0\xE9\n\0\n", 6));
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(hex(ran.out), hex("x\n\n")) << direction;
    EXPECT_EQ(ran.err,
              "<stdin>:1: text lost at byte 2: a zero byte cuts the line short\n"
              "<stdin>:2: text lost at byte 1: a zero byte cuts the line short\n"
              "marletconv: text lost on 2 lines\n")
        << direction;
  }
}

TEST_F(Marletconv, StrictTurnsALossIntoStatusOneAndKeepsTheOldOutput) {
  const std::string out = write("out.txt", "old\n");
  Ran ran = run({"--to-latin", "--strict"}, "caf\xC3\xA9\n");
  EXPECT_EQ(ran.status, 0) << ran.err;
  ran = run({"--to-latin", "--strict"}, "\xC5\x92\n");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out, "R\n");
  ran = run({"--to-latin", "--strict", "-o", out}, "a\n\xC5\x92\n");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(read_file(out), "old\n");
  ran = run({"--to-utf8", "--strict", "-o", out}, std::string("\0\n", 2));
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(read_file(out), "old\n");
  EXPECT_EQ(folder_names(), std::vector<std::string>{"out.txt"});
  ran = run({"--to-utf8", "--strict", "-o", out}, "\xE9\n");
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(read_file(out), "\xC3\xA9\n");
}

TEST_F(Marletconv, WrongCommandLinesExitWithStatusTwo) {
  const struct {
    std::vector<std::string> arguments;
    const char *message;
  } cases[] = {
      {{}, "give -f and -t, or --to-latin or --to-utf8"},
      {{"x.txt"}, "give -f and -t, or --to-latin or --to-utf8"},
      {{"--to-latin", "--to-utf8"}, "give either --to-latin or --to-utf8, not both"},
      {{"--to-latin", "-t", "CP1252"}, "give -f and -t, or --to-latin or --to-utf8, not both"},
      {{"--to-latin", "--bogus"}, "unknown option \"--bogus\""},
      {{"--to-latin", "-x"}, "unknown option \"-x\""},
      {{"--to", "x.txt"},
       "option \"--to\" is ambiguous; it may be: --to-latin --to-utf8 --to-code"},
      {{"--to-latin", "--s"}, "option \"--s\" is ambiguous; it may be: --silent --strict"},
      {{"--to-latin", "--strict", "-c"},
       "give --strict or -c, not both: one fails on a loss, the other asks for it"},
      {{"-t", "LATIN1//BOGUS"}, "unknown encoding \"LATIN1//BOGUS\" (marletconv -l lists them)"},
      {{"--to-utf8", "--codepage"}, "--codepage needs a value"},
      {{"--to-utf8", "--codepage", "12x"}, "unknown code page \"12x\" (known: 874, 1250 to 1258)"},
      {{"--to-utf8", "--codepage=1234"}, "unknown code page \"1234\" (known: 874, 1250 to 1258)"},
      {{"--to-latin", "--codepage", "1250"},
       "--codepage applies to --to-utf8 only (-f and -t name the page)"},
      {{"-f", "EBCDIC"}, "unknown encoding \"EBCDIC\" (marletconv -l lists them)"},
      {{"-t"}, "-t needs a value"},
      {{"--to-latin", "-o"}, "-o needs a value"},
      {{"--to-latin", "-o", ""}, "-o needs a file name"},
      {{"--to-latin", "-o", "a", "--output=b"}, "-o may be given once"},
  };
  for (const auto &c : cases) {
    const Ran ran = run(c.arguments, "text\n");
    EXPECT_EQ(ran.status, 2) << c.message;
    EXPECT_EQ(ran.err, "marletconv: " + std::string(c.message) + "\nTry 'marletconv --help'.\n");
    EXPECT_EQ(ran.out, "");
  }
}

// iconv's command line: encodings by their names, -c, -s, -l, -oFILE, abbreviated long names.
TEST_F(Marletconv, IconvsOptionsMeanWhatTheyMeanToIconv) {
  const std::string line = "caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5\n";  // café € 日
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char *out;
    const char *err;
  } cases[] = {
      {{"-f", "UTF-8", "-t", "ISO-8859-1"},
       1,
       "caf\xE9  \n",
       "<stdin>:1: text lost at byte 7: U+20AC is not in Latin-1\n"
       "marletconv: text lost on 1 line\n"},
      {{"--from-code=utf8", "--to-code=cp1252"},
       1,
       "caf\xE9 \x80 \n",
       "<stdin>:1: text lost at byte 11: U+65E5 is not in CP1252\n"
       "marletconv: text lost on 1 line\n"},
      {{"-t", "windows-1252", "-c"}, 0, "caf\xE9 \x80 \n", ""},
      {{"-t", "LATIN1", "-s"}, 1, "caf\xE9  \n", ""},
      {{"--to-c", "1251", "--sil"}, 1, "caf \x88 \n", ""},
      {{"-t", "UTF-8"}, 0, "caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5\n", ""},
      {{"-f", "CP1252"},
       0,
       "caf\xC3\x83\xC2\xA9 \xC3\xA2\xE2\x80\x9A\xC2\xAC \xC3\xA6\xE2\x80\x94\xC2\xA5\n",
       ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const Ran ran = run(c.arguments, line);
    EXPECT_EQ(ran.status, c.status);
    EXPECT_EQ(hex(ran.out), hex(c.out));
    EXPECT_EQ(ran.err, c.err);
  }
  const Ran list = run({"-l"});
  EXPECT_EQ(list.status, 0);
  EXPECT_NE(list.out.find("\nCP1252 WINDOWS-1252 1252\n"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.rfind("UTF-8 UTF8\nISO-8859-1 ", 0), 0u) << list.out;

  // -oFILE, and --strict keeping the old file.
  write("old.txt", "old\n");
  EXPECT_EQ(run({"-t", "cp1252", "-oold.txt", "--strict"}, line).status, 1);
  EXPECT_EQ(read("old.txt"), "old\n");
  EXPECT_EQ(run({"-t", "cp1252", "-oold.txt", "-c"}, line).status, 0);
  EXPECT_EQ(read("old.txt"), "caf\xE9 \x80 \n");
}

// Windows-1252 and the other pages to UTF-8 and back, as iconv does it: every high byte of the
// ten pages comes back, those a page leaves undefined included.
TEST_F(Marletconv, EveryHighByteOfEveryPageRoundTripsThroughUtf8) {
  std::string high;
  for (int b = 0x80; b < 0x100; ++b) high += static_cast<char>(b);
  for (const char *page : {"CP874", "CP1250", "CP1251", "CP1252", "CP1253", "CP1254", "CP1255",
                           "CP1256", "CP1257", "CP1258"}) {
    SCOPED_TRACE(page);
    write("page.txt", high + "\n");
    const Ran there = run({"-f", page, "-t", "UTF-8", "page.txt", "-o", "utf8.txt"});
    ASSERT_EQ(there.status, 0) << there.err;
    const Ran back = run({"-f", "UTF-8", "-t", page, "utf8.txt"});
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(hex(back.out), hex(high + "\n"));
  }
}

// The reports in the environment's language, from the project's catalog beside the program.
TEST_F(Marletconv, ReportsInTheEnvironmentsLanguage) {
  const marlet_test::FrenchLocale &french = marlet_test::french_locale();
  if (french.name.empty()) GTEST_SKIP() << "no French locale, and localedef cannot make one";
  environment = {{"LC_ALL", french.name}, {"LOCPATH", french.locpath}, {"LANGUAGE", ""}};
  Ran ran = run({"--to-latin", "-"}, "\xC5\x92uvre\n");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err,
            "<stdin>:1: texte perdu \xC3\xA0 l'octet 1 : U+0152 n'est pas dans Latin-1\n"
            "marletconv : texte perdu sur 1 ligne\n");
  ran = run({"--to-latin", "-"}, "x\xA9\n");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err,
            "<stdin>:1: ligne laiss\xC3\xA9"
            "e non convertie : l'octet 0xA9 \xC3\xA0 2 ne peut pas "
            "commencer un caract\xC3\xA8re\n"
            "marletconv : texte perdu sur 1 ligne\n");
  ran = run({"--bogus"});
  EXPECT_EQ(ran.status, 2);
  EXPECT_NE(ran.err.find("Essayez"), std::string::npos) << ran.err;
}

TEST_F(Marletconv, HelpAndVersion) {
  Ran ran = run({"--help"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out.rfind("Usage: marletconv -f FROM -t TO", 0), 0u) << ran.out;
  EXPECT_NE(ran.out.find("  or:  marletconv --to-latin | --to-utf8"), std::string::npos);
  EXPECT_EQ(ran.err, "");
  ran = run({"--version"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out, "marletconv (marlet) " MARLET_PROJECT_VERSION "\n");
  ran = run({"--help"}, "", "/dev/full");
  EXPECT_EQ(ran.status, 1);
}

// What an iconv user types: -V, --usage, --to=NAME beside --to-latin, //TRANSLIT and //IGNORE,
// a missing file among others, and one status for a loss in every mode.
TEST_F(Marletconv, IconvsHabitsWork) {
  Ran ran = run({"-V"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out, "marletconv (marlet) " MARLET_PROJECT_VERSION "\n");
  ran = run({"--usage"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.out.rfind("Usage: marletconv [-cshlV] [-f FROM]", 0), 0u) << ran.out;

  const std::string text = "C'est l'\xC5\x93uvre \xE2\x80\x94 50 \xE2\x82\xAC\n";
  environment = {{"LC_ALL", "C"}};
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char *out;
  } cases[] = {
      {{"--to=LATIN1"}, 1, "C'est l'uvre  50 \n"},
      {{"--to=LATIN1//TRANSLIT"}, 0, "C'est l'oeuvre -- 50 EUR\n"},
      {{"-t", "ascii//translit"}, 0, "C'est l'oeuvre -- 50 EUR\n"},
      {{"-t", "LATIN9//TRANSLIT"}, 0, "C'est l'\xBDuvre -- 50 \xA4\n"},
      {{"-t", "ISO-8859-1//IGNORE"}, 1, "C'est l'uvre  50 \n"},
      {{"-t", "ISO-8859-1//TRANSLIT//IGNORE", "-c"}, 0, "C'est l'oeuvre -- 50 EUR\n"},
      {{"-f", "LATIN1//TRANSLIT"},
       0,
       "C'est l'\xC3\x85\xC2\x93uvre \xC3\xA2\xC2\x80\xC2\x94 50 "
       "\xC3\xA2\xC2\x82\xC2\xAC\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    ran = run(c.arguments, text);
    EXPECT_EQ(ran.status, c.status) << ran.err;
    EXPECT_EQ(hex(ran.out), hex(c.out));
  }
  // glibc has only "?" for a CJK letter in Latin-1: it is left out and told of.
  ran = run({"-t", "LATIN1//TRANSLIT"}, "x\xE6\x97\xA5y\n");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out, "xy\n");
  EXPECT_EQ(ran.err,
            "<stdin>:1: text lost at byte 2: U+65E5 is not in Latin-1\n"
            "marletconv: text lost on 1 line\n");

  // A file that cannot be opened is told of, the others converted; status 1, in every mode.
  write("a.txt", "caf\xC3\xA9\n");
  for (const std::vector<std::string> &mode :
       {std::vector<std::string>{"--to-latin"}, std::vector<std::string>{"-t", "LATIN1"}}) {
    std::vector<std::string> arguments = mode;
    arguments.insert(arguments.end(), {"a.txt", "missing.txt", "a.txt"});
    ran = run(arguments);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "caf\xE9\ncaf\xE9\n");
    EXPECT_EQ(ran.err, "marletconv: cannot open missing.txt: No such file or directory\n");
    // A loss is status 1 unless -c; -s keeps quiet about it but keeps the status.
    arguments = mode;
    for (const auto &[option, status] :
         {std::pair<std::string, int>{"", 1}, {"-s", 1}, {"-c", 0}}) {
      std::vector<std::string> with = arguments;
      if (!option.empty()) with.push_back(option);
      ran = run(with, "\xE2\x82\xAC\n");
      EXPECT_EQ(ran.status, status) << option << " " << mode[0];
      EXPECT_EQ(ran.err.empty(), !option.empty()) << ran.err;
    }
  }
}

// Every line of --help within 80 columns, here and in French.
TEST_F(Marletconv, HelpFitsEightyColumnsInEveryLanguage) {
  Ran ran = run({"--help"});
  EXPECT_LE(widest_line(ran.out), 80u) << ran.out;
  EXPECT_NE(ran.out.find("Exit status, the same in every mode"), std::string::npos);
  const marlet_test::FrenchLocale &french = marlet_test::french_locale();
  if (french.name.empty()) GTEST_SKIP() << "no French locale, and localedef cannot make one";
  environment = {{"LC_ALL", french.name}, {"LOCPATH", french.locpath}, {"LANGUAGE", ""}};
  ran = run({"--help"});
  EXPECT_NE(ran.out.find("Usage"), std::string::npos);
  EXPECT_EQ(ran.out.find("Converts each FILE"), std::string::npos) << "not translated";
  EXPECT_LE(widest_line(ran.out), 80u) << ran.out;
}

TEST_F(Marletconv, CodePageChoosesHowLatinIsRead) {
  const struct {
    std::vector<std::string> arguments;
    std::string out;
  } cases[] = {
      {{"--to-utf8"}, "\xE2\x82\xAC\xC3\x88\n"},
      {{"--to-utf8", "--codepage", "1252"}, "\xE2\x82\xAC\xC3\x88\n"},
      {{"--to-utf8", "--codepage", "1251"}, "\xD0\x82\xD0\x98\n"},
      {{"--to-utf8", "--codepage=1253"}, "\xE2\x82\xAC\xCE\x98\n"},
  };
  for (const auto &c : cases) {
    const Ran ran = run(c.arguments, "\x80\xC8\n");
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(hex(ran.out), hex(c.out)) << c.arguments.back();
  }
}

TEST_F(Marletconv, ReadAndWriteErrorsExitWithStatusOne) {
  Ran ran = run({"--to-latin"}, "text\n", "/dev/full");
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "marletconv: cannot write standard output: No space left on device\n");
  ran = run({"--to-latin", "missing.txt"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "marletconv: cannot open missing.txt: No such file or directory\n");
  std::filesystem::create_directory(path("folder"));
  write("good.txt", "good\n");
  ran = run({"--to-latin", "good.txt", "folder"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.out, "good\n");  // what came before the failure is written
  EXPECT_EQ(ran.err, "marletconv: cannot read folder: Is a directory\n");
}

TEST_F(Marletconv, OutputFileIsReplacedOnlyWhenWhole) {
  const std::string out = write("out.txt", "old\n");
  chmod(out.c_str(), 0640);
  write("good.txt", "caf\xC3\xA9\n");
  std::filesystem::create_directory(path("folder"));
  // A read error on a later input: the old file stands, and no temporary is left.
  Ran ran = run({"--to-latin", "-o", out, "good.txt", "folder"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(read_file(out), "old\n");
  EXPECT_EQ(ran.out, "");
  ran = run({"--to-latin", "-o", path("new.txt"), "good.txt", "missing.txt"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"folder", "good.txt", "out.txt"}));
  // Success replaces it, its mode kept; the output may be one of the inputs.
  ran = run({"--to-latin", "--output", out, "good.txt", "out.txt"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(read_file(out), "caf\xE9\nold\n");
  struct stat status {};
  ASSERT_EQ(stat(out.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(folder_names(), (std::vector<std::string>{"folder", "good.txt", "out.txt"}));
  // A device is written where it is.
  ran = run({"--to-latin", "-o", "/dev/null", "good.txt"});
  EXPECT_EQ(ran.status, 0) << ran.err;
  ran = run({"--to-latin", "-o", "/dev/full", "good.txt"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "marletconv: cannot write /dev/full: No space left on device\n");
  // A folder that cannot take the new file.
  ran = run({"--to-latin", "-o", path("nowhere/out.txt"), "good.txt"});
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err.rfind("marletconv: cannot open " + path("nowhere/out.txt") + ":", 0), 0u)
      << ran.err;
}

TEST_F(Marletconv, OneFaultTextsThroughTheProgramAgreeWithTheLibrary) {
  // Each text a line: the program's output and its count of lossy lines against utftolatin and
  // latintoutf called here on each line.
  std::string input;
  std::vector<std::string> lines;
  one_fault::for_each_one_fault_text(
      one_fault::utf8_faults(),
      [&](const std::string &text, size_t, const one_fault::Fault &) {
        lines.push_back(text);
        input += text + "\n";
        return true;
      },
      16);
  write("faults.txt", input);
  for (const bool to_latin : {true, false}) {
    std::string want;
    for (const std::string &line : lines) want += library(to_latin, line) + "\n";
    const Ran ran = run({to_latin ? "--to-latin" : "--to-utf8", "faults.txt"});
    // Loss fails the run in every mode.
    EXPECT_EQ(ran.status, to_latin ? 1 : 0) << ran.err.substr(0, 2000);
    ASSERT_EQ(ran.out.size(), want.size()) << to_latin;
    EXPECT_TRUE(ran.out == want) << to_latin;
    // Only --to-latin loses text here (there is no zero byte): on the lines that utftolatin
    // copies, left unconverted, and on those it does not convert without loss.
    std::vector<std::pair<std::size_t, std::string>> lossy;  // line, start of its report
    for (std::size_t i = 0; i < lines.size(); ++i) {
      bool beyond = false;
      for (const char ch : lines[i]) beyond |= static_cast<unsigned char>(ch) >= 0xC4;
      const std::string at = "faults.txt:" + std::to_string(i + 1) + ": ";
      if (!to_latin) continue;
      if (!reference::utf8_to_latin(lines[i])) {
        lossy.emplace_back(i + 1, at + "line left unconverted: byte 0x");
      } else if (!reference::valid_utf8(lines[i]) || beyond) {
        lossy.emplace_back(i + 1, at + "text lost at byte ");
      }
    }
    std::string err = ran.err;
    for (std::size_t k = 0; k < lossy.size() && k < 10; ++k) {
      const std::string &start = lossy[k].second;
      ASSERT_EQ(err.rfind(start, 0), 0u) << start << "\n" << err.substr(0, 500);
      err.erase(0, err.find('\n') + 1);
    }
    std::string total;
    if (!lossy.empty())
      total = "marletconv: text lost on " + std::to_string(lossy.size()) + " lines\n";
    if (lossy.size() > 10) total += "marletconv: only the first 10 are shown\n";
    EXPECT_EQ(err, total) << to_latin;
  }
}

// A line whose UTF-8 form is one byte more than latintoutf can make (2147483646 bytes): the
// conversion fails for want of room in an int, not of memory, and the report says so.
// A line whose UTF-8 form passes the 2 GiB that latintoutf can make converts all the same,
// through the kernels, a part at a time: in a program held to 100 MB of address space.
TEST_F(Marletconv, ALineLongerThanTheLibraryTakesConvertsInBoundedMemory) {
#if defined(MARLET_SANITIZED)
  GTEST_SKIP() << "sanitizers reserve more address space than the limit";
#else
  // 80 is U+20AC in Windows-1252, three bytes of UTF-8.
  const std::size_t euros = 2147483646 / 3 + 1;
  {
    std::ofstream big(path("big.txt"), std::ios::binary);
    const std::string block(std::size_t{1} << 20, '\x80');
    for (std::size_t left = euros; left > 0; left -= std::min(left, block.size()))
      big.write(block.data(), static_cast<std::streamsize>(std::min(left, block.size())));
    big << "a\nnext\n";
    ASSERT_TRUE(big.good());
  }
  // The line's UTF-8, the a and its LF, and the next line; every output byte counted by what
  // it is, so that a copy of the line or a cut one cannot pass.
  const std::string command = "(ulimit -v 100000 && exec " + program +
                              " --to-utf8 --codepage 1252 '" + path("big.txt") +
                              "') | tr -d '\\342\\202\\254' | od -c | head -3";
  std::FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string seen;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) seen += buffer;
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(seen, "0000000   a  \\n   n   e   x   t  \\n\n0000007\n");
  const std::string count = "(ulimit -v 100000 && exec " + program +
                            " --to-utf8 --codepage 1252 '" + path("big.txt") + "') | wc -c";
  pipe = popen(count.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  const bool got = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
  EXPECT_EQ(pclose(pipe), 0);
  ASSERT_TRUE(got);
  EXPECT_EQ(std::stoull(buffer), 3 * euros + 7) << buffer;
#endif
}

TEST_F(Marletconv, MemoryStaysBoundedOnAStreamLargerThanIt) {
#if defined(MARLET_SANITIZED)
  GTEST_SKIP() << "sanitizers reserve more address space than the limit";
#else
  // About 300 MB through a program held to 100 MB of address space.
  const std::string line = "caf\xC3\xA9 \xC3\xA0 la cr\xC3\xA8me";
  const long long lines = 16000000;
  const std::string command = "yes '" + line + "' | head -n " + std::to_string(lines) +
                              " | (ulimit -v 100000 && exec " + program + " --to-latin) | wc -c";
  std::FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char buffer[64] = {};
  const bool got = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
  EXPECT_EQ(pclose(pipe), 0);
  ASSERT_TRUE(got);
  // Three two-byte characters become one byte each.
  EXPECT_EQ(std::stoll(buffer), lines * static_cast<long long>(line.size() - 3 + 1)) << buffer;
#endif
}

}  // namespace
