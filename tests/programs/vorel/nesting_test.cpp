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

namespace vorel_test {
namespace {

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
    EXPECT_EQ(deeper.outcome, Outcome::failed);
    EXPECT_EQ(deeper.err, "f.vorel:1:" + std::to_string(column_of_level(form, most + 1)) +
                              ": Syntax error: nesting deeper than " + std::to_string(most) +
                              " levels.\n");
    EXPECT_EQ(deeper.out, "");
  }
  // A later argument nests one level below its call, as the first does.
  EXPECT_EQ(run_script("size(1, " + nested(forms()[0], most)).err,
            "f.vorel:1:" + std::to_string(9 + most - 1) + ": Syntax error: nesting deeper than " +
                std::to_string(most) + " levels.\n");
  for (const char *open : {"(", "[", "-", "+", "f(", "[1 ", "disp(["}) {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += open;
    const Result run = run_script(text);
    EXPECT_EQ(run.outcome, Outcome::failed) << open;
    EXPECT_EQ(run.err.rfind("f.vorel:1:", 0), 0u) << open;
    EXPECT_NE(run.err.find(": Syntax error: nesting deeper than "), std::string::npos) << open;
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

// The column of err when it is the one line "NAME:LINE:C: Nesting too deep..." of a script
// (NAME f.vorel) or of the prompt (<stdin>); 0, with a test failure, when it is anything else.
std::uint64_t too_deep_column(const std::string &err, int line, bool at_prompt = false) {
  const std::string start =
      std::string(at_prompt ? "<stdin>" : script_name) + ":" + std::to_string(line) + ":";
  const std::size_t column_end = err.find(':', start.size());
  if (err.rfind(start, 0) != 0 || column_end == std::string::npos ||
      err.substr(column_end) != ": " + too_deep + "\n") {
    ADD_FAILURE() << err;
    return 0;
  }
  return std::stoull(err.substr(start.size(), column_end - start.size()));
}

// The level of form that opens at column (on a line where `prefix` characters come before the
// nested text); 0 when none does.
int level_at(const Form &form, std::uint64_t column, std::size_t prefix = 0) {
  for (int level = 1; level <= vorel::max_nesting_depth; ++level)
    if (column == prefix + column_of_level(form, level)) return level;
  return 0;
}

// Stack left beyond what the language keeps free: from none to enough for many levels.
std::vector<std::size_t> slacks() {
  std::vector<std::size_t> all;
  for (std::size_t slack = 0; slack <= 64 * 1024; slack += 2 * 1024) all.push_back(slack);
  return all;
}

// At every room, the deepest program either runs or is refused where a level past the first
// opens (the first is what any program needs, never refused for the stack), in a script and at
// the prompt (which goes on).
TEST(VorelNesting, ParsingDeeperThanTheStackHoldsIsAnError) {
  for (const Form &form : forms()) {
    SCOPED_TRACE(form.open);
    const std::string program = nested(form, vorel::max_nesting_depth);
    int refused = 0;
    for (const std::size_t slack : slacks()) {
      SCOPED_TRACE(slack);
      Result script{}, prompt{};
      run_with_stack_room(vorel::stack_reserve + slack, [&] {
        script = run_script("x = 0\n" + program);
        prompt = run_prompt(program + "\nx = 2\n");
      });
      if (script.outcome == Outcome::finished) {
        EXPECT_EQ(script.out, "x  =\n  0\n" + form.shown(vorel::max_nesting_depth));
      } else {
        // Refused by the parser, nothing ran; or by the evaluator, whose frames are larger.
        EXPECT_TRUE(script.out == "" || script.out == "x  =\n  0\n") << script.out;
        EXPECT_GE(level_at(form, too_deep_column(script.err, 2)), 2) << script.err;
        ++refused;
      }
      if (prompt.err.empty()) {
        EXPECT_EQ(prompt.out, form.shown(vorel::max_nesting_depth) + "x  =\n  2\n");
      } else {
        EXPECT_GE(level_at(form, too_deep_column(prompt.err, 1, true)), 2) << prompt.err;
        EXPECT_EQ(prompt.out, "x  =\n  2\n");
      }
    }
    EXPECT_GT(refused, 0);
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
    const std::string text = nested(form, vorel::max_nesting_depth);
    const vorel::Program program = vorel::parse_program("x = 1;\ny = " + text + ";");
    int refused = 0;
    for (const std::size_t slack : slacks()) {
      SCOPED_TRACE(slack);
      std::ostringstream out;
      vorel::Interpreter interpreter(out);
      vorel::define_builtins(interpreter, out);
      std::string err;
      run_with_stack_room(vorel::stack_reserve + slack, [&] {
        try {
          for (const vorel::Statement &statement : program) interpreter.execute(statement);
        } catch (const vorel::Error &error) {
          err = vorel::format_error(error, script_name);
        }
      });
      EXPECT_NE(interpreter.variable("x"), nullptr);
      if (err.empty()) {
        EXPECT_NE(interpreter.variable("y"), nullptr);
        continue;
      }
      EXPECT_EQ(interpreter.variable("y"), nullptr);
      EXPECT_GE(level_at(form, too_deep_column(err, 2), std::string("y = ").size()), 2) << err;
      ++refused;
    }
    EXPECT_GT(refused, 0);
  }
}

}  // namespace
}  // namespace vorel_test
