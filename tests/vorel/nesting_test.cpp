// How deep programs may nest: up to the count the language allows, and no deeper than the stack
// holds, which the parser and the evaluator both measure. Too deep is an error that names the
// place, never a crash.

#include <alloca.h>
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "builtins.h"
#include "interpreter.h"
#include "parser.h"
#include "run_language.h"
#include "stack_room.h"

namespace {

using vorel::Outcome;
using vorel_test::Result;
using vorel_test::run_prompt;
using vorel_test::run_script;

// A form of nesting: each repetition of open opens a level at each of starts (offsets in open),
// and the value of depth levels around 1 shows as shown(depth).
struct Form {
  const char *open;
  const char *close;
  std::vector<std::size_t> starts;
  std::function<std::string(int depth)> shown;
  int levels() const { return static_cast<int>(starts.size()); }
};

std::string ans(const std::string &row) {
  return "ans  =\n  " + row + "\n";
}

const std::vector<Form> &forms() {
  static const std::vector<Form> all = {
      {"(", ")", {0}, [](int) { return ans("1"); }},
      {"[", "]", {0}, [](int) { return ans("1"); }},
      {"-", "", {0}, [](int depth) { return ans(depth % 2 == 0 ? "1" : "-1"); }},
      {"+", "", {0}, [](int) { return ans("1"); }},
      {"size(", ")", {0}, [](int depth) { return ans(depth == 1 ? "1  1" : "1  2"); }},
      {"[1 ",
       "]",
       {0},
       [](int depth) {
         std::string row = "1";
         for (int i = 0; i < depth; ++i) row += "  1";
         return ans(row);
       }},
      {"size([", "])", {0, 5}, [](int depth) { return ans(depth == 2 ? "1  1" : "1  2"); }},
  };
  return all;
}

// The text of form nested depth levels deep around 1.
std::string nested(const Form &form, int depth) {
  std::string text;
  for (int i = 0; i < depth / form.levels(); ++i) text += form.open;
  text += "1";
  for (int i = 0; i < depth / form.levels(); ++i) text += form.close;
  return text;
}

// The column where level `level` (from 1) of form opens.
std::uint64_t column_of_level(const Form &form, int level) {
  const std::size_t repetition = static_cast<std::size_t>((level - 1) / form.levels());
  return repetition * std::string(form.open).size() +
         form.starts[static_cast<std::size_t>((level - 1) % form.levels())] + 1;
}

const std::string too_deep = "Nesting too deep for the stack (ulimit -s sets its size).";

TEST(VorelNesting, TheLimitCountsEachLevelOpenedAndIsAllowed) {
  const int most = vorel::max_nesting_depth;
  for (const Form &form : forms()) {
    SCOPED_TRACE(form.open);
    const Result deepest = run_script(nested(form, most));
    EXPECT_EQ(deepest.err, "");
    EXPECT_EQ(deepest.out, form.shown(most));
    EXPECT_EQ(run_script(nested(form, 4)).out, form.shown(4));
    // One level more is refused where that level opens.
    const Result deeper = run_script(nested(form, most + form.levels()));
    EXPECT_EQ(deeper.outcome, Outcome::Failed);
    EXPECT_EQ(deeper.err, "Syntax error at line 1, column " +
                              std::to_string(column_of_level(form, most + 1)) +
                              ": nesting deeper than " + std::to_string(most) + " levels.\n");
    EXPECT_EQ(deeper.out, "");
  }
  // A later argument nests one level below its call, as the first does.
  EXPECT_EQ(run_script("size(1, " + nested(forms()[0], most)).err,
            "Syntax error at line 1, column " + std::to_string(9 + most - 1) +
                ": nesting deeper than " + std::to_string(most) + " levels.\n");
  for (const char *open : {"(", "[", "-", "+", "f(", "[1 ", "disp(["}) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += open;
    const Result run = run_script(text);
    EXPECT_EQ(run.outcome, Outcome::Failed) << open;
    EXPECT_EQ(run.err.rfind("Syntax error at line 1, column ", 0), 0u) << open;
  }
}

// Runs body on a thread of its own with `room` bytes of stack left above the floor that the
// language measures, whatever the build's frames and the thread's own records take.
void run_with_stack_room(std::size_t room, const std::function<void()> &body) {
  struct Call {
    std::size_t room;
    const std::function<void()> *body;
    bool ran = false;
  } call{room, &body};
  const auto start = [](void *argument) -> void * {
    Call &run = *static_cast<Call *>(argument);
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const std::uintptr_t floor = vorel::stack_floor();
    if (floor == 0 || here - floor < run.room + 4096) return nullptr;
    volatile char *taken = static_cast<char *>(alloca(here - floor - run.room));
    taken[0] = 0;
    (*run.body)();
    run.ran = true;
    return nullptr;
  };
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, std::size_t{8} << 20), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, start, &call), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attributes);
  ASSERT_TRUE(call.ran) << "the thread's stack could not be measured";
}

// Enough stack for a few levels of any form beyond what the language keeps free.
constexpr std::size_t small_room = vorel::stack_reserve + 12 * 1024;

// Checks that err is "Error at line LINE, column C: Nesting too deep..." on one line, where C
// is the column (on a line that starts with `prefix` before the nested text) of a level of form
// past the first, or of a value 1 in it when `values` is true: the stack refused it, not the
// count.
void expect_too_deep_inside(const std::string &err, int line, const Form &form,
                            std::size_t prefix = 0, bool values = false) {
  const std::string start = "Error at line " + std::to_string(line) + ", column ";
  ASSERT_EQ(err.rfind(start, 0), 0u) << err;
  const std::size_t column_end = err.find(':', start.size());
  ASSERT_NE(column_end, std::string::npos) << err;
  EXPECT_EQ(err.substr(column_end), ": " + too_deep + "\n");
  const std::uint64_t column = std::stoull(err.substr(start.size(), column_end - start.size()));
  bool found = false;
  for (int level = 2; level <= vorel::max_nesting_depth; ++level)
    found = found || column == prefix + column_of_level(form, level);
  const std::string text = nested(form, vorel::max_nesting_depth);
  for (std::size_t i = 0; values && i < text.size(); ++i)
    found = found || (text[i] == '1' && column == prefix + i + 1);
  EXPECT_TRUE(found) << err;
}

TEST(VorelNesting, ParsingDeeperThanTheStackHoldsIsAnError) {
  for (const Form &form : forms()) {
    SCOPED_TRACE(form.open);
    const std::string program = nested(form, vorel::max_nesting_depth);
    Result script{}, prompt{};
    run_with_stack_room(small_room, [&] {
      script = run_script("disp(0)\n" + program);
      prompt = run_prompt(program + "\ndisp(2)\n");
    });
    // Nothing of the script runs; the prompt reports the line and goes on.
    EXPECT_EQ(script.outcome, Outcome::Failed);
    EXPECT_EQ(script.out, "");
    expect_too_deep_inside(script.err, 2, form);
    expect_too_deep_inside(prompt.err, 1, form);
    EXPECT_EQ(prompt.out, "  2\n");
    // With room enough, the same text runs.
    Result roomy{};
    run_with_stack_room(std::size_t{4} << 20, [&] { roomy = run_script(program); });
    EXPECT_EQ(roomy.err, "");
    EXPECT_EQ(roomy.out, form.shown(vorel::max_nesting_depth));
  }
}

// Text parsed with stack to spare, run where there is little: the evaluator's own check.
TEST(VorelNesting, EvaluatingDeeperThanTheStackHoldsIsAnError) {
  for (const Form &form : forms()) {
    if (std::string(form.open) == "(") continue;  // parentheses leave nothing to evaluate
    SCOPED_TRACE(form.open);
    const vorel::Program program =
        vorel::parse_program("x = 1\ny = " + nested(form, vorel::max_nesting_depth));
    std::ostringstream out;
    vorel::Interpreter interpreter(out);
    vorel::define_builtins(interpreter, out);
    std::string err;
    run_with_stack_room(small_room, [&] {
      try {
        for (const vorel::Statement &statement : program) interpreter.execute(statement);
      } catch (const vorel::Error &error) {
        err = vorel::format_error(error);
      }
    });
    expect_too_deep_inside(err, 2, form, 4, true);
    EXPECT_NE(interpreter.variable("x"), nullptr);
    EXPECT_EQ(interpreter.variable("y"), nullptr);
  }
}

}  // namespace
