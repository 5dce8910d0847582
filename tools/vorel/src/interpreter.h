#pragma once

// Runs parsed statements: holds the variables and the functions that calls can reach.

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ast.h"
#include "stack_room.h"
#include "value.h"

namespace vorel {

// A function of the language. outputs is how many values the caller assigns: 0 for a call
// standing alone (which shows its first value as ans, if it returns one), else at least 1. It
// returns at least that many values, or throws Error (position not needed: the caller adds it).
// The arguments are the call's own, which the function may move from: a function that only reads
// them takes them as const.
using Function = std::function<std::vector<Value>(std::vector<Value> &arguments, int outputs)>;

// How help shows a function: the form of its call, and what it does (marked for translation
// with N_, translated when shown).
struct FunctionHelp {
  std::string call;
  const char *summary = nullptr;
};

class Interpreter {
 public:
  // Results of statements not ended by ";" are shown on out.
  explicit Interpreter(std::ostream &out) : out_(out) {}

  void define_function(const std::string &name, Function function, FunctionHelp help = {});
  // Every function, in the order of their names.
  std::vector<FunctionHelp> function_help() const;
  // One function's, or null when there is none of that name.
  const FunctionHelp *function_help(std::string_view name) const;
  // The names of the variables, in order.
  std::vector<std::string> variable_names() const;
  // The names of the functions, in order.
  std::vector<std::string> function_names() const;
  // Removes a variable; false when there was none.
  bool clear_variable(std::string_view name);
  void clear_variables() { variables_.clear(); }
  // The defined name (function or variable) nearest to an unknown one, for "did you mean";
  // empty when none is near enough.
  std::string nearest_name(std::string_view name) const;
  // " Did you mean NAME?" with that name, to end a message about an unknown one; empty when
  // none is near enough.
  std::string did_you_mean(std::string_view name) const;
  void set_variable(const std::string &name, Value value);
  // Null when there is no such variable.
  const Value *variable(std::string_view name) const;

  // Runs one statement. Throws Error (with its position), OutOfMemory (with the position of the
  // innermost expression that ran out) or QuitRequest.
  void execute(const Statement &statement);

 private:
  Value evaluate(const Expr &expr);
  Value evaluate_here(const Expr &expr);
  std::vector<Value> call(const Expr &expr, int outputs);
  Value index(const Expr &expr, const Value &matrix);
  // "Undefined function: x." and the like, with the nearest name when there is one.
  Error undefined(const char *format_text, const Expr &expr) const;
  void show(std::string_view name, const Value &value);

  std::ostream &out_;
  // Levels of a call, a matrix, a sign being evaluated; each past the first needs the stack
  // that the parser checked for it, and more: its frames are larger.
  NestingDepth nesting_;
  std::map<std::string, Value, std::less<>> variables_;
  struct Defined {
    Function function;
    FunctionHelp help;
  };
  std::map<std::string, Defined, std::less<>> functions_;
};

}  // namespace vorel
