/*
 * Runs parsed statements by walking their expression trees and keeps the results as named
 * variables. execute chooses between the forms of a statement, then goes through evaluate or,
 * where the number of outputs matters, straight to call; both come back to evaluate for arguments,
 * operands and matrix elements. A bare name means a variable first and a function second, while a
 * name with arguments means a function first and an indexed variable second. at_position wraps
 * each evaluation, so that an error leaves with the position of the innermost expression that
 * raised it. All nested levels share nesting_, whose floor execute sets before anything is
 * evaluated.
 */
#include "interpreter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "display.h"
#include "interrupt.h"
#include "messages.h"
#include "stack_room.h"

namespace vorel {

// Defining a name again replaces both its function and its help. Help without a call form shows
// the bare name.
void Interpreter::define_function(const std::string &name, Function function, FunctionHelp help) {
  if (help.call.empty()) help.call = name;
  functions_[name] = Defined{std::move(function), std::move(help)};
}

std::vector<FunctionHelp> Interpreter::function_help() const {
  std::vector<FunctionHelp> all;
  all.reserve(functions_.size());
  for (const auto &function : functions_) all.push_back(function.second.help);
  return all;
}

// The pointer leads into functions_ itself: defining other names leaves it valid, defining this
// one again changes what it points to.
const FunctionHelp *Interpreter::function_help(std::string_view name) const {
  const auto found = functions_.find(name);
  return found == functions_.end() ? nullptr : &found->second.help;
}

std::vector<std::string> Interpreter::variable_names() const {
  std::vector<std::string> names;
  for (const auto &variable : variables_) names.push_back(variable.first);
  return names;
}

std::vector<std::string> Interpreter::function_names() const {
  std::vector<std::string> names;
  for (const auto &function : functions_) names.push_back(function.first);
  return names;
}

bool Interpreter::clear_variable(std::string_view name) {
  const auto found = variables_.find(name);
  if (found == variables_.end()) return false;
  variables_.erase(found);
  return true;
}

namespace {

// Edits (a character put in, taken out, changed, or two side by side swapped) from a to b.
std::size_t edits_between(std::string_view a, std::string_view b) {
  // d[i][j] is the number of edits from the first i characters of a to the first j of b. The first
  // row and column are the distances to an empty text: i removals or j insertions.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // A swap counts as one edit, not two changes: from "pritn" to "print" the last two letters
      // match crosswise, so the result is d[3][3] + 1 = 1.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string Interpreter::nearest_name(std::string_view name) const {
  // Near enough: a third of the name's length in edits, and at least one.
  if (name.size() > 64) return "";
  // Whole division: a name of 5 letters allows 1 edit, one of 8 allows 2. best_edits starts one
  // above the limit, so that a name past it is never taken.
  const std::size_t most = std::max<std::size_t>(1, name.size() / 3);
  std::string best;
  std::size_t best_edits = most + 1;
  auto consider = [&](const std::string &known) {
    const std::size_t edits = edits_between(name, known);
    if (edits < best_edits) {
      best = known;
      best_edits = edits;
    }
  };
  // Only a strictly smaller distance replaces the best, so on a tie a function wins over a
  // variable, and the first in name order wins within each map.
  for (const auto &function : functions_) consider(function.first);
  for (const auto &variable : variables_) consider(variable.first);
  return best;
}

std::string Interpreter::did_you_mean(std::string_view name) const {
  const std::string nearest = nearest_name(name);
  return nearest.empty() ? std::string() : format(_(" Did you mean %s?"), nearest.c_str());
}

Error Interpreter::undefined(const char *format_text, const Expr &expr) const {
  return Error(format(format_text, expr.text.c_str()) + did_you_mean(expr.text), expr.where);
}

void Interpreter::set_variable(const std::string &name, Value value) {
  variables_[name] = std::move(value);
}

// The pointer is to the stored value, not a copy. set_variable on the same name assigns over it in
// place; clearing the variable leaves the pointer dangling.
const Value *Interpreter::variable(std::string_view name) const {
  const auto found = variables_.find(name);
  return found == variables_.end() ? nullptr : &found->second;
}

void Interpreter::show(std::string_view name, const Value &value) {
  write_named(out_, name, value);
}

namespace {

// Gives an error raised without a position, and memory running out, the position of the
// expression that raised it; the innermost one keeps its own.
template <typename Body>
auto at_position(SourcePosition where, Body body) {
  try {
    return body();
  } catch (Error &error) {
    if (error.where().line == 0) error.set_where(where);
    throw;
  } catch (const OutOfMemory &) {
    throw;
  } catch (const std::bad_alloc &) {
    throw OutOfMemory(where);
  } catch (const std::length_error &) {  // a size past what a string or vector can hold
    throw OutOfMemory(where);
  }
}

// The parentheses matter to execute: x alone shows the variable under its own name, (x) is an
// expression whose value goes to ans.
bool is_plain_name(const Expr &expr) {
  return expr.kind == Expr::Kind::Identifier && !expr.parenthesized;
}

}  // namespace

std::vector<Value> Interpreter::call(const Expr &expr, int outputs) {
  const NestingLevel level(nesting_, expr.where);
  return at_position(expr.where, [&] {
    const auto function = functions_.find(expr.text);
    if (function == functions_.end()) {
      // Reached only when no function has this name, so a function hides a variable of the same
      // name here. index counts on having at least one argument, which this condition ensures.
      if (const Value *matrix = variable(expr.text); matrix != nullptr && !expr.arguments.empty())
        return std::vector<Value>{index(expr, *matrix)};
      throw undefined(_("Undefined function: %s."), expr);
    }
    std::vector<Value> arguments;
    arguments.reserve(expr.arguments.size());
    for (const ExprPtr &argument : expr.arguments) arguments.push_back(evaluate(*argument));
    std::vector<Value> results = function->second.function(arguments, outputs);
    // With outputs at 0 this cannot fail, which lets a function called as a statement return
    // nothing.
    if (results.size() < static_cast<std::size_t>(outputs)) {
      throw Error(results.empty()
                      ? format(_("%s returns no value."), expr.text.c_str())
                      : format(ngettext("%s: %d value was asked, it returns only %zu.",
                                        "%s: %d values were asked, it returns only %zu.",
                                        static_cast<unsigned long>(outputs)),
                               expr.text.c_str(), outputs, results.size()),
                  expr.where);
    }
    return results;
  });
}

namespace {

// The whole numbers of an index argument, from 1 to bound, or an error naming the argument.
std::vector<std::size_t> index_numbers(const Value &argument, std::size_t bound,
                                       const std::string &name, std::size_t number) {
  if (argument.is_strings())
    throw Error(format(_("%s: Index #%zu must be real, not a %s."), name.c_str(), number,
                       describe(argument).c_str()));
  std::vector<std::size_t> numbers;
  numbers.reserve(argument.count());
  for (const double index : argument.real_elements()) {
    // Written as a negation so that NaN, for which each comparison is false, is refused too.
    // Infinity equals its own floor and passes here, but fails the bound below.
    if (!(index >= 1 && index == std::floor(index)))
      throw Error(
          format(_("%s: Index #%zu must hold whole numbers from 1 on."), name.c_str(), number));
    // Compared as a double, before the conversion: casting a double too large for size_t would be
    // undefined behaviour.
    if (index > static_cast<double>(bound))
      throw Error(format(_("%s: Index #%zu is out of bounds: %s is past %zu."), name.c_str(),
                         number, format_real(index).c_str(), bound));
    // From here on indices count from 0.
    numbers.push_back(static_cast<std::size_t>(index) - 1);
  }
  return numbers;
}

}  // namespace

// x(i): the elements at the indices i counted down each column in turn, as a column when x is
// one and a row otherwise; x(i, j): the rows i of the columns j.
Value Interpreter::index(const Expr &expr, const Value &matrix) {
  if (expr.arguments.size() > 2)
    throw Error(format(_("%s: One or two indices expected."), expr.text.c_str()), expr.where);
  std::vector<Value> arguments;
  for (const ExprPtr &argument : expr.arguments) arguments.push_back(evaluate(*argument));
  std::vector<std::size_t> picked;  // of the elements, in column order
  int rows = 0, cols = 0;
  if (arguments.size() == 1) {
    picked = index_numbers(arguments[0], matrix.count(), expr.text, 1);
    const int count = static_cast<int>(picked.size());
    // A 3 by 1 x indexed by [1, 3] gives 2 by 1. A single value does not count as a column, so
    // indexing it by [1, 1, 1] gives a 1 by 3 row.
    const bool column = matrix.cols() == 1 && matrix.rows() != 1;
    rows = column ? count : (count == 0 ? 0 : 1);
    cols = column ? 1 : count;
  } else {
    const auto r =
        index_numbers(arguments[0], static_cast<std::size_t>(matrix.rows()), expr.text, 1);
    const auto c =
        index_numbers(arguments[1], static_cast<std::size_t>(matrix.cols()), expr.text, 2);
    rows = static_cast<int>(r.size());
    cols = static_cast<int>(c.size());
    picked.reserve(r.size() * c.size());
    // The columns are the outer loop because elements are stored column after column. In a 2 by 3
    // matrix, x(2, 3) has row 1 and column 2 counted from 0, so it picks 2 * 2 + 1 = 5, the last
    // element.
    for (const std::size_t column : c)
      for (const std::size_t row : r) picked.push_back(column * matrix.rows() + row);
  }
  // An empty selection is 0 by 0 even when one of the two indices picked something.
  if (picked.empty()) rows = cols = 0;
  if (matrix.is_strings()) {
    std::vector<std::string> elements;
    elements.reserve(picked.size());
    for (const std::size_t k : picked) elements.push_back(matrix.string_elements()[k]);
    return Value::strings(rows, cols, std::move(elements));
  }
  std::vector<double> elements;
  elements.reserve(picked.size());
  for (const std::size_t k : picked) elements.push_back(matrix.real_elements()[k]);
  return Value::reals(rows, cols, std::move(elements));
}

Value Interpreter::evaluate(const Expr &expr) {
  return at_position(expr.where, [&] { return evaluate_here(expr); });
}

Value Interpreter::evaluate_here(const Expr &expr) {
  switch (expr.kind) {
    case Expr::Kind::Number:
      return Value::real(expr.number);
    case Expr::Kind::String:
      return Value::string(expr.text);
    case Expr::Kind::Identifier:
      if (const Value *found = variable(expr.text)) return *found;
      // Checked before call, which would report an undefined function where the user wrote a plain
      // name.
      if (functions_.count(expr.text) == 0) throw undefined(_("Undefined variable: %s."), expr);
      // Asking for one output makes call throw when the function returns nothing, so front() has a
      // value to take.
      return call(expr, 1).front();
    case Expr::Kind::Call:
      return call(expr, 1).front();
    case Expr::Kind::Matrix: {
      // Held until the whole matrix is built, so nested brackets add up. The Call case takes no
      // level here, since call takes its own.
      const NestingLevel level(nesting_, expr.where);
      std::vector<Value> rows;
      rows.reserve(expr.rows.size());
      for (const auto &row : expr.rows) {
        std::vector<Value> elements;
        elements.reserve(row.size());
        // Checked once a row. The error it throws has no position, and evaluate's wrapper gives it
        // that of the matrix.
        stop_if_interrupted();  // a matrix may be long to build
        for (const ExprPtr &element : row) elements.push_back(evaluate(*element));
        rows.push_back(concatenate_horizontally(elements));
      }
      return concatenate_vertically(rows);
    }
    case Expr::Kind::Negate:
    case Expr::Kind::Plus: {
      const NestingLevel level(nesting_, expr.where);
      Value operand = evaluate(*expr.arguments.front());
      const char *sign = expr.kind == Expr::Kind::Negate ? "-" : "+";
      if (operand.is_strings())
        throw Error(format(_("The operand of \"%s\" must be real, not a %s."), sign,
                           describe(operand).c_str()),
                    expr.where);
      // Plus changes nothing but still refuses strings, hence its place after the check.
      if (expr.kind == Expr::Kind::Plus) return operand;
      std::vector<double> negated = operand.real_elements();
      for (double &element : negated) element = -element;
      return Value::reals(operand.rows(), operand.cols(), std::move(negated));
    }
  }
  throw Error(_("Internal error: unknown expression."), expr.where);
}

void Interpreter::execute(const Statement &statement) {
  nesting_.floor = stack_floor();
  const Expr &expr = *statement.value;
  if (statement.targets.empty()) {
    // Naming a variable only shows it: ans keeps its value. With ";" the statement has no effect.
    if (is_plain_name(expr) && variable(expr.text) != nullptr) {
      if (!statement.quiet) show(expr.text, *variable(expr.text));
      return;
    }
    Value result;
    // These forms skip evaluate so that call can be given 0 outputs; evaluate would ask for one
    // and make a function without a value an error.
    if (expr.kind == Expr::Kind::Call || is_plain_name(expr)) {
      if (functions_.count(expr.text) == 0 && expr.kind == Expr::Kind::Identifier)
        throw undefined(_("Undefined variable: %s."), expr);
      std::vector<Value> results = call(expr, 0);
      // ans keeps its earlier value in this case.
      if (results.empty()) return;  // disp(x), writelines(...): nothing to show
      result = std::move(results.front());
    } else {
      result = evaluate(expr);
    }
    // result is moved away here, so the value shown next is read back from the variable.
    set_variable("ans", std::move(result));
    if (!statement.quiet) show("ans", *variable("ans"));
    return;
  }
  if (!statement.output_list) {
    // The expression is evaluated in full before the assignment: x = -x reads the old x, and an
    // error leaves it unchanged.
    set_variable(statement.targets.front(), evaluate(expr));
    if (!statement.quiet) show(statement.targets.front(), *variable(statement.targets.front()));
    return;
  }
  // A bare name is checked here because call looks only at functions when there are no arguments,
  // and would say that a variable's name is undefined.
  if (is_plain_name(expr) && functions_.count(expr.text) == 0) {
    throw Error(variable(expr.text) != nullptr
                    ? format(_("Several outputs need a function call; %s is a variable."),
                             expr.text.c_str())
                    : undefined(_("Undefined function: %s."), expr).what(),
                expr.where);
  }
  std::vector<Value> results = call(expr, static_cast<int>(statement.targets.size()));
  // Targets are set from left to right once the call is over, so its arguments saw the old values,
  // and a target named twice ends with the later one.
  for (std::size_t k = 0; k < statement.targets.size(); ++k) {
    set_variable(statement.targets[k], std::move(results[k]));
    if (!statement.quiet) show(statement.targets[k], *variable(statement.targets[k]));
  }
}

}  // namespace vorel
