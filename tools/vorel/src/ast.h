#pragma once

// The parsed program. The parser bounds its nesting by a count and by the stack left, so freeing
// a tree never runs deep enough to exhaust the stack; the evaluator checks the stack again.

#include <memory>
#include <string>
#include <vector>

#include "error.h"

namespace vorel {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
  enum class Kind {
    number,      // number
    string,      // text
    identifier,  // text: a variable, or a function called without arguments
    call,        // text(arguments...)
    matrix,      // [rows]
    negate,      // -arguments[0]
    plus,        // +arguments[0]
  };
  Kind kind = Kind::number;
  SourcePosition where;
  double number = 0;
  std::string text;
  std::vector<ExprPtr> arguments;
  std::vector<std::vector<ExprPtr>> rows;
  bool parenthesized = false;  // (x) is a value like any other, not the variable x
};

struct Statement {
  SourcePosition where;
  // The variables assigned; empty for an expression standing alone. [a, b] = f() has two.
  std::vector<std::string> targets;
  bool output_list = false;  // written as [ ... ] = ...
  ExprPtr value;
  bool quiet = false;  // ended with ";": shows nothing
};

using Program = std::vector<Statement>;

}  // namespace vorel
