// The language on its own: what programs show, the errors they raise (with the name of the
// program's text, line and column), and that no input, however malformed, brings the interpreter
// down.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "builtins.h"
#include "interrupt.h"
#include "parser.h"
#include "run_language.h"

namespace vorel_test {
namespace {

// Runs program as a script and checks what it wrote to each stream.
Result expect_shows(const std::string &program, const std::string &out, const std::string &err) {
  // Both streams are compared whole, so an empty err also asserts that the program raised nothing.
  // The checks are EXPECTs, so a mismatch does not stop the remaining cases, and the run is
  // returned for callers that check its outcome as well.
  Result run = run_script(program);
  EXPECT_EQ(run.out, out) << program;
  EXPECT_EQ(run.err, err) << program;
  return run;
}

// Plain pointers are enough here because these programs are literals without a NUL byte; a program
// holding one would be cut short and needs a std::string, as in Failing.
struct Shown {
  const char *program;
  const char *out;
};

// The cases fix how values are laid out: numbers align right and strings left, with two spaces
// between columns. Width counts characters, not bytes, so the two-byte "é" in quotes is 3 wide and
// is followed by three spaces where the 4-wide "ab" gets two.
TEST(VorelLanguage, ShowsWhatProgramsCompute) {
  // A minus is a sign only, not a subtraction: in the case with "1 - 2" the result holds 1 and -2,
  // not -1. A ";" silences a statement while a "," does not, and a bare variable name shows under
  // that name where "(x)" goes to ans. Quotes and backslashes inside a string are doubled when
  // shown.
  const Shown cases[] = {
      {"x = \"abc\"", "x  =\n  \"abc\"\n"},
      {"'it''s'", "ans  =\n  \"it's\"\n"},
      {"\"say \"\"hi\"\"\"", "ans  =\n  \"say \"\"hi\"\"\"\n"},
      {"'a\"b'", "ans  =\n  \"a\"\"b\"\n"},
      {"[1 2, 3; 4 5 6]", "ans  =\n  1  2  3\n  4  5  6\n"},
      {"[10 -2; 3 4]", "ans  =\n  10  -2\n   3   4\n"},
      {"[1 -2, 1 - 2, -[3 4]]", "ans  =\n  1  -2  1  -2  -3  -4\n"},
      {"m = [\"a\" \"bb\"; \"ccc\" \"d\"]", "m  =\n  \"a\"    \"bb\"\n  \"ccc\"  \"d\"\n"},
      {"[\"é\" \"x\"; \"ab\" \"y\"]", "ans  =\n  \"é\"   \"x\"\n  \"ab\"  \"y\"\n"},
      {"[\n1 2\n3 4\n]", "ans  =\n  1  2\n  3  4\n"},
      {"[1 2;]", "ans  =\n  1  2\n"},
      {"[]", "ans  =\n  []\n"},
      {"x = 1; y = x", "y  =\n  1\n"},
      {"x = 5; x", "x  =\n  5\n"},
      {"x = 5; (x)", "ans  =\n  5\n"},
      {"x = 1, y = 2; z = 3", "x  =\n  1\nz  =\n  3\n"},
      {"x = 1 // a comment\n// a line of comment", "x  =\n  1\n"},
      {"x = 1\r\ny = 2\r\n", "x  =\n  1\ny  =\n  2\n"},
      {"[r, c] = size([\"a\" \"b\" \"c\"])", "r  =\n  1\nc  =\n  3\n"},
      {"[r c] = size([1; 2]);", ""},
      {"size([])", "ans  =\n  0  0\n"},
      {"x = [\"a\" \"b\"]; y = [x; \"c\" \"d\"]", "y  =\n  \"a\"  \"b\"\n  \"c\"  \"d\"\n"},
      {"[1 [2 3] [] 4]", "ans  =\n  1  2  3  4\n"},
      {"[[1; 2] [3; 4]]", "ans  =\n  1  3\n  2  4\n"},
      {"[0.1 1e20 1.5e-3 -0 1e999 -1e999 1e-999]",
       "ans  =\n  0.1  1e+20  0.0015  0  Inf  -Inf  0\n"},
      {"disp(\"a\")", "  \"a\"\n"},
      {"disp(\n  [1, \n 2])", "  1\n  2\n"},
      {"[1, 2,; 3 4,]", "ans  =\n  1  2\n  3  4\n"},
      {"\"a\"; disp(ans)", "  \"a\"\n"},
      {"ascii(\"AZ\")", "ans  =\n  65  90\n"},
      {"ascii([\"ab\" \"c\"; \"d\" \"e\"])", "ans  =\n  97  98  100  99  101\n"},
      {"ascii([104 105])", "ans  =\n  \"hi\"\n"},
      {"ascii([104; 105])", "ans  =\n  \"hi\"\n"},
      {"ascii(\"\")", "ans  =\n  []\n"},
      {"ascii([])", "ans  =\n  \"\"\n"},
      {"ascii(ascii(\"\\xé\"))", "ans  =\n  \"\\\\xé\"\n"},
      {"size = 2; size", "size  =\n  2\n"},
      {"disp(1); quit; disp(2)", "  1\n"},
  };
  // The outcome is not checked, because the last case ends with quit and the others run to their
  // end.
  for (const Shown &c : cases) expect_shows(c.program, c.out, "");
}

// Neither program prints or raises anything, so the outcome alone tells a requested end from
// running out of statements.
TEST(VorelLanguage, QuitEndsTheProgram) {
  EXPECT_EQ(run_script("quit").outcome, Outcome::quit);
  EXPECT_EQ(run_script("x = 1;").outcome, Outcome::finished);
}

// Holds std::string because some cases are built by concatenation and one has a NUL inside: given
// as a pointer, that program would end right after "x = \"a" and raise a different error.
struct Failing {
  std::string program;
  std::string err;
};

// Each program fails before it shows anything, and prints its err alone, on one line.
void expect_each_fails(std::span<const Failing> cases) {
  // The cases leave out the final line feed of the message, so it is added here. Expecting empty
  // output means that a case with statements before the failing one must silence them with ";".
  for (const Failing &c : cases)
    EXPECT_EQ(expect_shows(c.program, "", c.err + "\n").outcome, Outcome::failed) << c.program;
}

// An unclosed bracket is reported where the input ends, with the bracket's own place in the
// message: "x = (1" has six characters, so the error is at column 7 and names column 5. An
// unterminated string is reported where it opens instead.
TEST(VorelLanguage, SyntaxErrorsNameLineAndColumn) {
  // Long tokens are cut at 40 bytes without splitting a character. With 39 letters followed by two
  // "é" of two bytes each, byte 40 would be the first half of an "é", so only the 39 letters are
  // shown before the dots.
  const Failing cases[] = {
      {"x = (1", "f.vorel:1:7: Syntax error: the \"(\" at line 1, column 5 is not closed."},
      {"x = [1 2\n3 4", "f.vorel:2:4: Syntax error: the \"[\" at line 1, column 5 is not closed."},
      {"x = ", "f.vorel:1:5: Syntax error: expected a value but found end of input."},
      {"x = 1 2",
       "f.vorel:1:7: Syntax error: expected the end of the statement but found number 2."},
      {"x = y = 1",
       "f.vorel:1:7: Syntax error: expected the end of the statement but found \"=\"."},
      {"disp (1)", "f.vorel:1:6: Syntax error: expected the end of the statement but found \"(\"."},
      {"\"abc", "f.vorel:1:1: Syntax error: unterminated string."},
      {"x = 'abc\ny = 1", "f.vorel:1:5: Syntax error: unterminated string."},
      {"y = 1\n  z = @", "f.vorel:2:7: Syntax error: unexpected character \"@\"."},
      // Columns count characters: "é" is one.
      {"\"é\" é", "f.vorel:1:5: Syntax error: unexpected character \"é\"."},
      {"x = \xFF", "f.vorel:1:5: Syntax error: unexpected character \"\\xFF\"."},
      {"1abc", "f.vorel:1:1: Syntax error: malformed number \"1abc\"."},
      {"x = 1e+", "f.vorel:1:5: Syntax error: malformed number \"1e+\"."},
      {"x = 1.2.3", "f.vorel:1:5: Syntax error: malformed number \"1.2.3\"."},
      {"f(1,)", "f.vorel:1:5: Syntax error: expected a value but found \")\"."},
      {"f(1 2)", "f.vorel:1:5: Syntax error: expected \",\" or \")\" but found number 2."},
      {"[1, , 2]", "f.vorel:1:5: Syntax error: expected a value, \";\" or \"]\" but found \",\"."},
      {"[,]", "f.vorel:1:2: Syntax error: expected a value, \";\" or \"]\" but found \",\"."},
      {"[1 2)", "f.vorel:1:5: Syntax error: expected \",\", \";\" or \"]\" but found \")\"."},
      {"[1-2]", "f.vorel:1:3: Syntax error: expected \",\", \";\" or \"]\" but found \"-\"."},
      {"[1; 2] = size(1)",
       "f.vorel:1:1: Syntax error: a list of outputs is one row of variable names."},
      {"[a, 1] = size(1)",
       "f.vorel:1:5: Syntax error: a list of outputs holds only variable names."},
      {"[] = size(1)",
       "f.vorel:1:1: Syntax error: a list of outputs needs at least one variable name."},
      {"[a, b] = 3",
       "f.vorel:1:8: Syntax error: several outputs need a function call on the right of \"=\"."},
      {"3 = x",
       "f.vorel:1:1: Syntax error: only a variable or a list of variables can be assigned to."},
      // A huge token is named by its start alone.
      {"x = 1 \"" + std::string(45, 'a') + "\"",
       "f.vorel:1:7: Syntax error: expected the end of the statement but found string \"" +
           std::string(40, 'a') + "...\"."},
      {"x = 1 \"" + std::string(39, 'a') + "\xC3\xA9\xC3\xA9\"",
       "f.vorel:1:7: Syntax error: expected the end of the statement but found string \"" +
           std::string(39, 'a') + "...\"."},
      {"1" + std::string(50, 'x'),
       "f.vorel:1:1: Syntax error: malformed number \"1" + std::string(39, 'x') + "...\"."},
      {std::string("x = \"a\0b\"", 9),
       "f.vorel:1:7: Syntax error: a string cannot hold a NUL byte."},
  };
  expect_each_fails(cases);
}

// A script is parsed whole before its first statement runs. The fault stands on the third line,
// yet disp(1) on the first leaves no output; a runtime error, by contrast, keeps what was shown
// before it.
TEST(VorelLanguage, SyntaxErrorAnywhereRunsNothing) {
  const Result run = run_script("disp(1)\nwritelines(\"x\", \"/nonexistent/x\")\nc = )");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "f.vorel:3:5: Syntax error: expected a value but found \")\".\n");
}

// The column is that of the expression that failed, not of its statement: "x = disp(1)" is
// reported at 5, where the call starts, and a bad index at the name of the variable being indexed.
TEST(VorelLanguage, RuntimeErrorsNameTheExpression) {
  // Whether an unknown name is called a variable or a function depends on its use: "zz" alone is a
  // variable, but "foo(1)" and a bare "foo" asked for two outputs are functions. A suggestion
  // appears for "sise", one letter from size, and not for "ascii_of", three characters longer than
  // ascii.
  const Failing cases[] = {
      {"x = y", "f.vorel:1:5: Undefined variable: y."},
      {"zz", "f.vorel:1:1: Undefined variable: zz."},
      {"foo(1)", "f.vorel:1:1: Undefined function: foo."},
      {"[a, b] = foo", "f.vorel:1:10: Undefined function: foo."},
      {"x = [\"a\" \"b\"]; x(3)", "f.vorel:1:16: x: Index #1 is out of bounds: 3 is past 2."},
      {"x = \"a\"; x(1, 2)", "f.vorel:1:10: x: Index #2 is out of bounds: 2 is past 1."},
      {"x = \"a\"; x(0)", "f.vorel:1:10: x: Index #1 must hold whole numbers from 1 on."},
      {"x = \"a\"; x(1.5)", "f.vorel:1:10: x: Index #1 must hold whole numbers from 1 on."},
      {"x = \"a\"; x(\"1\")", "f.vorel:1:10: x: Index #1 must be real, not a 1x1 string matrix."},
      {"x = \"a\"; x(1, 1, 1)", "f.vorel:1:10: x: One or two indices expected."},
      // The nearest name, when one is near enough.
      {"sise(1)", "f.vorel:1:1: Undefined function: sise. Did you mean size?"},
      {"x = 1; xx", "f.vorel:1:8: Undefined variable: xx. Did you mean x?"},
      {"ascii_of(1)", "f.vorel:1:1: Undefined function: ascii_of."},
      {"help(\"sise\")",
       "f.vorel:1:1: help: No function or variable is called sise. Did you mean size?"},
      {"help(1, 2)", "f.vorel:1:1: help: Wrong number of input arguments: 0 or 1 expected."},
      {"clear(\"nothing\")", "f.vorel:1:1: clear: No variable is called nothing."},
      {"x = 1; [a, b] = x", "f.vorel:1:17: Several outputs need a function call; x is a variable."},
      {"\n  [1 \"a\"]", "f.vorel:2:3: A matrix cannot mix strings and reals."},
      {"[1 2; 3]", "f.vorel:1:1: Matrix rows must have the same number of columns (2 and 1)."},
      {"[[1; 2] 3]",
       "f.vorel:1:1: Elements of one matrix row must have the same number of rows (2 and 1)."},
      {"-\"a\"", "f.vorel:1:1: The operand of \"-\" must be real, not a 1x1 string matrix."},
      {"x = ascii(0)",
       "f.vorel:1:5: ascii: Wrong value for input argument #1: Whole numbers from 1 to 255 "
       "expected."},
      {"ascii([65 1.5])",
       "f.vorel:1:1: ascii: Wrong value for input argument #1: Whole numbers from 1 to 255 "
       "expected."},
      {"ascii(256)",
       "f.vorel:1:1: ascii: Wrong value for input argument #1: Whole numbers from 1 to 255 "
       "expected."},
      {"ascii()", "f.vorel:1:1: ascii: Wrong number of input arguments: 1 expected."},
      {"size", "f.vorel:1:1: size: Wrong number of input arguments: 1 expected."},
      {"size(1, 2)", "f.vorel:1:1: size: Wrong number of input arguments: 1 expected."},
      {"[a, b, c] = size(1)",
       "f.vorel:1:13: size: Wrong number of output arguments: at most 2 expected."},
      {"x = disp(1)", "f.vorel:1:5: disp: Wrong number of output arguments: none expected."},
      {"[disp(1)]", "f.vorel:1:2: disp: Wrong number of output arguments: none expected."},
      {"x = quit", "f.vorel:1:5: quit: Wrong number of output arguments: none expected."},
      {"quit(0)", "f.vorel:1:1: quit: Wrong number of input arguments: 0 expected."},
      {"readlines(1)",
       "f.vorel:1:1: readlines: Wrong type for input argument #1: String expected."},
      {"readlines([\"a\" \"b\"])",
       "f.vorel:1:1: readlines: Wrong size for input argument #1: A single string expected."},
      {"writelines(1, \"x\")",
       "f.vorel:1:1: writelines: Wrong type for input argument #1: String matrix expected."},
      {"writelines(\"a\", 2)",
       "f.vorel:1:1: writelines: Wrong type for input argument #2: String expected."},
  };
  expect_each_fails(cases);
}

// Memory that runs out inside a call is reported at that call, however deep it sits in the
// statement: boom and huge fail as a builtin does when it cannot get memory or a size passes
// what a string can hold. (At the prompt, lines count from the statement's first.)
TEST(VorelLanguage, OutOfMemoryNamesTheCallThatRanOut) {
  // The failing call sits in an argument, a matrix element, an operand, the right side of a list
  // of outputs, or alone, so an error placed at the outer call or at the statement would give the
  // wrong column in all but the plain "boom(1)".
  const struct {
    const char *program;
    int script_line, prompt_line, column;  // where the call that ran out stands
  } cases[] = {
      {"x = [1 size(boom(1))]", 1, 1, 13},
      {"disp(size(huge(1)))", 1, 1, 11},
      {"[a, b] = size(boom)", 1, 1, 15},
      {"x = 1; y = -[x; huge(x)]", 1, 1, 17},
      {"boom(1)", 1, 1, 1},
      {"x = 1;\n  disp(\n[x boom(x)])", 3, 2, 4},
  };
  // The same programs go through both ways of running, since a script is parsed as one text and
  // the prompt takes it line by line, with different line counts in the errors.
  for (const bool prompt : {false, true}) {
    for (const auto &c : cases) {
      std::ostringstream out, err;
      // A new interpreter for each run keeps variables such as x from carrying over. The streams
      // are declared before it, so they are still there for as long as it can write to them.
      vorel::Interpreter interpreter(out);
      vorel::define_builtins(interpreter, out);
      interpreter.define_function(
          "boom", [](const std::vector<vorel::Value> &, int) -> std::vector<vorel::Value> {
            // Thrown directly rather than by really exhausting memory, which keeps the test quick
            // and independent of the machine.
            throw std::bad_alloc();
          });
      interpreter.define_function(
          "huge", [](const std::vector<vorel::Value> &, int) -> std::vector<vorel::Value> {
            // The standard library throws this type when a string would pass its largest size. Its
            // internal text must not reach the user: the expected message is the same "Out of
            // memory." as for bad_alloc.
            throw std::length_error("basic_string::_M_create");
          });
      std::istringstream in(c.program);
      const Outcome outcome =
          prompt ? vorel::run_prompt(interpreter, in, out, err, false)
                 : vorel::run_script(interpreter, c.program, out, err, script_name);
      // The prompt reports the error and reads on to the end of its input, so it finishes; a
      // script stops there and fails.
      EXPECT_EQ(outcome, prompt ? Outcome::finished : Outcome::failed) << c.program;
      const std::string place =
          prompt ? "<stdin>:" + std::to_string(c.prompt_line)
                 : std::string(script_name) + ":" + std::to_string(c.script_line);
      EXPECT_EQ(err.str(), place + ":" + std::to_string(c.column) + ": Out of memory.\n")
          << c.program;
      EXPECT_EQ(out.str(), "") << c.program;
    }
  }
}

// All three lines parse, so the fault shows only at run time: the first line's output stays, the
// third does not run, and the column is that of zz inside the call, not of disp.
TEST(VorelLanguage, ScriptStopsAtTheFirstError) {
  const Result run = run_script("disp(1)\ndisp(zz)\ndisp(2)");
  EXPECT_EQ(run.outcome, Outcome::failed);
  EXPECT_EQ(run.out, "  1\n");
  EXPECT_EQ(run.err, "f.vorel:2:6: Undefined variable: zz.\n");
}

TEST(VorelLanguage, FailedAssignmentKeepsTheOldValue) {
  // The first failure comes while the matrix is built, the second when size gets two arguments,
  // and x must survive both. It has to be the prompt, since a script would stop at the first error
  // and not reach the final x.
  const Result run = run_prompt("x = 1;\nx = [1 \"a\"]\n[x, y] = size(1, 2)\nx\n");
  EXPECT_EQ(run.out, "x  =\n  1\n");
}

TEST(VorelLanguage, PromptGoesOnAfterErrorsAndWaitsForOpenBrackets) {
  const Result run = run_prompt("x = (\n1)\nzz\ny = )\ny = [2\n3]\n");
  EXPECT_EQ(run.outcome, Outcome::finished);
  EXPECT_EQ(run.out, "x  =\n  1\ny  =\n  2\n  3\n");
  EXPECT_EQ(run.err,
            "<stdin>:1:1: Undefined variable: zz.\n"
            "<stdin>:1:5: Syntax error: expected a value but found \")\".\n");
}

TEST(VorelLanguage, PromptEndsAtQuitOrAtTheEndOfInput) {
  Result run = run_prompt("disp(1)\nquit\ndisp(2)\n");
  EXPECT_EQ(run.outcome, Outcome::quit);
  EXPECT_EQ(run.out, "  1\n");
  run = run_prompt("x = [1\n");
  EXPECT_EQ(run.outcome, Outcome::finished);
  EXPECT_EQ(run.err, "<stdin>:2:1: Syntax error: the \"[\" at line 1, column 5 is not closed.\n");
}

// A statement that spans many lines costs what its text costs: every byte is lexed once, where
// lexing all the pending text again at each line would lex n^2 / 2 bytes.
TEST(VorelLanguage, PromptLexesEachLineOnceHoweverLongTheStatement) {
  // Large enough that lexing the pending text again would stand out: with lines of 4 bytes, 4 *
  // 100000^2 / 2 is 2e10 bytes instead of 400 KB. The test counts bytes rather than time, so it
  // does not depend on the machine's speed.
  constexpr int lines = 100000;
  const auto repeat = [](const std::string &line) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += line;
    return text;
  };
  const struct {
    std::string input;
    // In the last case the fault is the "=", and the space, the "]" and the line feed after it
    // make 3. That "=" follows the opening line and the repeated ones, hence line lines + 2.
    std::size_t unread;  // bytes after a fault, which nothing needs to lex
    std::string out;
    std::string err;
  } cases[] = {
      {"x = [\n" + repeat("1 2\n") + "];\n[r, c] = size(x);\ndisp([r c])\n", 0, "  100000  2\n",
       ""},
      {"y = (\n" + repeat("  // nothing yet\n") + "7)\n", 0, "y  =\n  7\n", ""},
      {"z = [\"a\"\n" + repeat("\"b\"\n") + "= ]\n", 3, "",
       "<stdin>:" + std::to_string(lines + 2) +
           ":1: Syntax error: expected a value, \";\" or \"]\" but found \"=\".\n"},
  };
  for (const auto &c : cases) {
    // Declared inside the loop so that each case starts counting from zero.
    vorel::PromptCounts counts;
    const Result run = run_prompt(c.input, &counts);
    // Equality catches both directions: more would mean text lexed again, less would mean text
    // skipped.
    EXPECT_EQ(counts.characters_lexed, c.input.size() - c.unread);
    // The cast is there because std::count gives a signed number and the counter is compared as
    // unsigned. The line with the fault counts as read whole, even though its tail is not lexed.
    EXPECT_EQ(counts.lines_read,
              static_cast<std::uint64_t>(std::count(c.input.begin(), c.input.end(), '\n')));
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

// A fault inside an open bracket is reported on its own line; the lines after it are new
// statements, not more of the broken one.
TEST(VorelLanguage, PromptReportsAFaultInAnOpenBracketAtOnce) {
  vorel::PromptCounts counts;
  // Once "=" at column 8 breaks the first statement, "2]" is parsed afresh: 2 is a complete value,
  // so the "]" at its column 2 is what is unexpected. Then disp(3) runs normally, which shows that
  // no bracket is still counted as open.
  const Result run = run_prompt("x = [1 =\n2]\ndisp(3)\n", &counts);
  EXPECT_EQ(run.err,
            "<stdin>:1:8: Syntax error: expected \",\", \";\" or \"]\" but found \"=\".\n"
            "<stdin>:1:2: Syntax error: expected the end of the statement but found "
            "\"]\".\n");
  EXPECT_EQ(run.out, "  3\n");
  EXPECT_EQ(counts.lines_read, 3u);
}

TEST(VorelLanguage, LongLinesAndHugeNumbers) {
  // A string is one element however long, so the size shown for this megabyte of text is 1 by 1;
  // showing the size also keeps the compared output short.
  const std::string long_text(1 << 20, 'a');
  EXPECT_EQ(run_script("x = \"" + long_text + "\"; size(x)").out, "ans  =\n  1  1\n");
  // A literal too large for a double becomes Inf, and in the next check one too small becomes 0;
  // neither is a syntax error, whatever its number of digits.
  EXPECT_EQ(run_script("x = " + std::string(100000, '9')).out, "x  =\n  Inf\n");
  EXPECT_EQ(run_script("x = 0." + std::string(100000, '0') + "1").out, "x  =\n  0\n");
  const std::string long_name(100000, 'v');
  EXPECT_EQ(run_script(long_name + " = 1;").outcome, Outcome::finished);
  // The text ends in a space before the "]", which must not add an element: 100000 ones give
  // exactly 100000 columns.
  std::string many_elements = "x = [";
  for (int i = 0; i < 100000; ++i) many_elements += "1 ";
  EXPECT_EQ(run_script(many_elements + "]; size(x)").out, "ans  =\n  1  100000\n");
}

// Every prefix of a program that uses every part of the language, and pseudo-random bytes:
// each must end in an outcome, never a crash; a failure always says something.
TEST(VorelLanguage, MalformedInputNeverCrashes) {
  // The program writes no file, so any prefix of it can be run without leaving something behind.
  const std::string program =
      "x = [\"a\" 'b''c'; \"d\" \"e\"]; // note\n[r, c] = size(x)\n"
      "y = ascii([104 105]), z = -[1 2.5e3; (3) +4]\ndisp(ascii(y))\n";
  // The bounds take in the empty program and the whole one. Since a crash would end the test
  // process, reaching the next round is itself part of the check.
  for (std::size_t n = 0; n <= program.size(); ++n) {
    const Result run = run_script(program.substr(0, n));
    if (run.outcome == Outcome::failed) {
      EXPECT_NE(run.err, "") << n;
    }
  }
  // Bytes drawn mostly from the language's own characters so that parsing gets far.
  const std::string alphabet = "[](),;=-+\"'\n x1e.ab/\r\t";
  // A fixed seed makes the texts the same on each run, so the round number printed with a failure
  // is enough to find its text again.
  std::uint32_t state = 12345;
  const auto next = [&] {
    // Unsigned arithmetic wraps modulo 2^32 by definition, which this generator relies on; a
    // signed type would overflow with undefined behavior.
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat quickly: with an odd factor and an odd increment the
    // lowest one simply alternates. Dropping eight bits keeps that pattern out of the small
    // remainders taken below.
    return state >> 8;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Lengths run from 0 to 63, so empty texts occur too.
    const std::size_t length = next() % 64;
    // About one byte in four may have any value, which brings in NUL bytes and broken UTF-8. The
    // condition is evaluated before the chosen branch, so the order of the draws, and with it the
    // text, is fixed.
    for (std::size_t i = 0; i < length; ++i)
      text +=
          (next() % 4 == 0) ? static_cast<char>(next() & 0xFF) : alphabet[next() % alphabet.size()];
    const Result run = run_script(text);
    if (run.outcome == Outcome::failed) {
      EXPECT_NE(run.err, "") << round;
    }
  }
}

TEST(VorelLanguage, HelpListsEveryFunctionALineEachAndExitEndsLikeQuit) {
  const Result help = run_script("help");
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.outcome, Outcome::finished);
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < help.out.size()) {
    const std::size_t end = help.out.find('\n', start);
    // This must stop the test rather than just record a failure: with no line feed found, end + 1
    // would wrap to 0 and the loop would start again from the beginning without end.
    ASSERT_NE(end, std::string::npos);
    const std::string line = help.out.substr(start, end - start);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // line begins with two spaces.
    ASSERT_EQ(line.rfind("  ", 0), 0u) << line;
    // A name ends at its argument list or at the space before its description: in "  size(x)
    // [rows cols] of a value" the "(" is at 6, so the four characters from 2 are the name.
    const std::size_t name_end = line.find_first_of("( ", 2);
    names.push_back(line.substr(2, name_end - 2));
    EXPECT_NE(line.find_first_not_of(' ', name_end + 1), std::string::npos) << line;
    start = end + 1;
  }
  // The comparison covers order as well as content, so a new builtin has to be added here at its
  // alphabetical place.
  const std::vector<std::string> expected = {"ascii", "clear",     "disp", "exit", "help",
                                             "quit",  "readlines", "size", "who",  "writelines"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(run_script("help;").out, help.out);  // shows its list even after ";"
  EXPECT_EQ(run_script("disp(1); exit; disp(2)").out, "  1\n");
  EXPECT_EQ(run_script("exit").outcome, Outcome::quit);
  EXPECT_EQ(run_prompt("exit\ndisp(2)\n").outcome, Outcome::quit);
  // The error names the word that was typed, exit, and not quit, although both end the program the
  // same way.
  EXPECT_EQ(run_script("exit(1)").err,
            "f.vorel:1:1: exit: Wrong number of input arguments: 0 expected.\n");
}

// A result is looked into: an element or a part of a matrix by its indices, its size, the
// variables with who, and clear to drop them; help, clear and who take names as words too.
TEST(VorelLanguage, ResultsAreInspectedByIndexSizeWhoAndClear) {
  // A single index counts down the columns: in ["a" "b"; "c" "d"] element 2 is "c", and "b" needs
  // (1, 2). Several indices keep the order given, and [3 1] on a column gives a column. An empty
  // selection still shows that it is of strings, and who sorts by name, not by the order of
  // assignment.
  const Shown cases[] = {
      {"x = [\"a\" \"b\"; \"c\" \"d\"]; x(2)", "ans  =\n  \"c\"\n"},
      {"x = [\"a\" \"b\"; \"c\" \"d\"]; x(1, 2)", "ans  =\n  \"b\"\n"},
      {"x = [\"a\" \"b\"; \"c\" \"d\"]; x([1 2], 2)", "ans  =\n  \"b\"\n  \"d\"\n"},
      {"x = [\"a\" \"b\" \"c\"]; x([3 1])", "ans  =\n  \"c\"  \"a\"\n"},
      {"x = [\"a\"; \"b\"; \"c\"]; y = x([3 1]); size(y)", "ans  =\n  2  1\n"},
      {"x = [10 20; 30 40]; x(4)", "ans  =\n  40\n"},
      {"x = [\"a\" \"b\"]; x([])", "ans  =\n  [] (string)\n"},
      {"b = 1; a = \"x\"; who", "  a  1x1 string matrix\n  b  1x1 real matrix\n"},
      {"b = 1; a = 2; clear(\"a\"); who", "  b  1x1 real matrix\n"},
      {"b = 1; a = 2; clear; who", ""},
      {"b = 1; a = 2\nclear a b\nwho", "a  =\n  2\n"},
      {"x = 1\nhelp size", "x  =\n  1\n  size(x)  [rows cols] of a value\n"},
      {"x = 1;\nhelp x", "  x is a variable: a 1x1 real matrix\n"},
      {"help(\"who\")", "  who  lists the variables, with their sizes\n"},
  };
  for (const Shown &c : cases) expect_shows(c.program, c.out, "");
}

// An interrupt (Ctrl-C's flag) stops a program before its next statement. At the prompt it
// abandons the rest of the line, or the statement being typed, and the session goes on.
TEST(VorelLanguage, AnInterruptAbandonsTheStatementAndThePromptGoesOn) {
  std::ostringstream out, err;
  vorel::Interpreter interpreter(out);
  vorel::define_builtins(interpreter, out);
  interpreter.define_function("ctrl_c", [](const std::vector<vorel::Value> &, int) {
    vorel::request_interrupt();
    return std::vector<vorel::Value>{};
  });
  EXPECT_EQ(vorel::run_script(interpreter, "disp(1); ctrl_c\ndisp(2)", out, err, "p.vorel"),
            Outcome::failed);
  EXPECT_EQ(out.str(), "  1\n");
  EXPECT_EQ(err.str(), "p.vorel:2:1: Interrupted.\n");

  // The same interpreter goes on to the prompt, as a session would, so only the text collected
  // from the script has to be cleared.
  out.str("");
  err.str("");
  // Lines as a terminal gives them; the third is abandoned while a bracket is open.
  const std::vector<std::string> typed = {"ctrl_c; disp(2)", "disp(3)", "x = [1", "",
                                          "disp(4)",         "x"};
  // The source hands out one line per call and tells the end of input by returning false. The
  // empty entry at index 3 is not delivered; it only holds the place where the interrupt comes.
  std::size_t next = 0;
  const vorel::LineSource source = [&](std::string &line, const char *) {
    if (next == typed.size()) return false;
    if (next == 3) {
      // The step forward has to come before the throw, or the next call would find the same index
      // and throw again, and "disp(4)" would not be reached.
      ++next;
      throw vorel::InputInterrupted{};
    }
    line = typed[next++];
    return true;
  };
  EXPECT_EQ(vorel::run_prompt(interpreter, source, out, err, false), Outcome::finished);
  // The 2 is missing because the interrupt drops the rest of its line, while 3 and 4 show that the
  // session continued after both kinds. The final x is undefined because "x = [1" was abandoned
  // before it could run.
  EXPECT_EQ(out.str(), "  3\n  4\n");
  EXPECT_EQ(err.str(),
            "<stdin>:1:9: Interrupted.\n"
            "<stdin>:1:1: Undefined variable: x.\n");
  // The request is made without naming an interpreter, so a flag left set could stop a program in
  // a later test.
  EXPECT_FALSE(vorel::take_interrupt());
}

// A function that gives fewer values than were asked is an error that counts both, in words
// that agree with the count.
TEST(VorelLanguage, FewerValuesThanAskedIsAnError) {
  // Naming std::pair turns both literals into pointers, so the entries have one type although
  // their texts differ in length, as the list requires.
  for (const auto &[program, message] :
       {std::pair{"[a, b] = one()", "f.vorel:1:10: one: 2 values were asked, it returns only 1.\n"},
        std::pair{"[a, b, c] = one()",
                  "f.vorel:1:13: one: 3 values were asked, it returns only 1.\n"}}) {
    std::ostringstream out, err;
    vorel::Interpreter interpreter(out);
    // It gives one value whatever is asked, so the count in the message must come from the list of
    // outputs: 2 for [a, b] and 3 for [a, b, c].
    interpreter.define_function("one", [](const std::vector<vorel::Value> &, int) {
      return std::vector<vorel::Value>{vorel::Value::real(1)};
    });
    EXPECT_EQ(vorel::run_script(interpreter, program, out, err, script_name), Outcome::failed);
    EXPECT_EQ(err.str(), message);
  }
}

}  // namespace
}  // namespace vorel_test
