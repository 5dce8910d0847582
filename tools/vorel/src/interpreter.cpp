#include "interpreter.h"

#include <utility>

#include "display.h"
#include "interrupt.h"
#include "messages.h"
#include "stack_room.h"

namespace vorel {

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

void Interpreter::set_variable(const std::string &name, Value value) {
  variables_[name] = std::move(value);
}

const Value *Interpreter::variable(std::string_view name) const {
  const auto found = variables_.find(name);
  return found == variables_.end() ? nullptr : &found->second;
}

void Interpreter::show(std::string_view name, const Value &value) {
  out_ << format_named(name, value);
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

bool is_plain_name(const Expr &expr) {
  return expr.kind == Expr::Kind::Identifier && !expr.parenthesized;
}

}  // namespace

// One level of nesting (a call, a matrix, a sign) being evaluated, for as long as it lives. Each
// level past the first needs the stack that the parser checked for it, and more: its frames are
// larger. The first is what any program needs, and is left to run as it would without nesting.
class Interpreter::Level {
 public:
  Level(Interpreter &interpreter, SourcePosition where) : interpreter_(interpreter) {
    if (interpreter_.depth_ > 0 && !stack_left(interpreter_.stack_floor_))
      throw_nesting_too_deep(where);
    ++interpreter_.depth_;
  }
  ~Level() { --interpreter_.depth_; }
  Level(const Level &) = delete;
  Level &operator=(const Level &) = delete;

 private:
  Interpreter &interpreter_;
};

std::vector<Value> Interpreter::call(const Expr &expr, int outputs) {
  const Level level(*this, expr.where);
  return at_position(expr.where, [&] {
    const auto function = functions_.find(expr.text);
    if (function == functions_.end()) {
      if (variable(expr.text) != nullptr)
        throw Error(format(_("%s is a variable, not a function (vorel has no indexing)."),
                           expr.text.c_str()),
                    expr.where);
      throw Error(format(_("Undefined function: %s."), expr.text.c_str()), expr.where);
    }
    std::vector<Value> arguments;
    arguments.reserve(expr.arguments.size());
    for (const ExprPtr &argument : expr.arguments) arguments.push_back(evaluate(*argument));
    std::vector<Value> results = function->second.function(arguments, outputs);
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
      if (functions_.count(expr.text) == 0)
        throw Error(format(_("Undefined variable: %s."), expr.text.c_str()), expr.where);
      return call(expr, 1).front();
    case Expr::Kind::Call:
      return call(expr, 1).front();
    case Expr::Kind::Matrix: {
      const Level level(*this, expr.where);
      std::vector<Value> rows;
      rows.reserve(expr.rows.size());
      for (const auto &row : expr.rows) {
        std::vector<Value> elements;
        elements.reserve(row.size());
        stop_if_interrupted();  // a matrix may be long to build
        for (const ExprPtr &element : row) elements.push_back(evaluate(*element));
        rows.push_back(concatenate_horizontally(elements));
      }
      return concatenate_vertically(rows);
    }
    case Expr::Kind::Negate:
    case Expr::Kind::Plus: {
      const Level level(*this, expr.where);
      Value operand = evaluate(*expr.arguments.front());
      const char *sign = expr.kind == Expr::Kind::Negate ? "-" : "+";
      if (operand.is_strings())
        throw Error(format(_("The operand of \"%s\" must be real, not a %s."), sign,
                           describe(operand).c_str()),
                    expr.where);
      if (expr.kind == Expr::Kind::Plus) return operand;
      std::vector<double> negated = operand.real_elements();
      for (double &element : negated) element = -element;
      return Value::reals(operand.rows(), operand.cols(), std::move(negated));
    }
  }
  throw Error(_("Internal error: unknown expression."), expr.where);
}

void Interpreter::execute(const Statement &statement) {
  stack_floor_ = stack_floor();
  const Expr &expr = *statement.value;
  if (statement.targets.empty()) {
    if (is_plain_name(expr) && variable(expr.text) != nullptr) {
      if (!statement.quiet) show(expr.text, *variable(expr.text));
      return;
    }
    Value result;
    if (expr.kind == Expr::Kind::Call || is_plain_name(expr)) {
      if (functions_.count(expr.text) == 0 && expr.kind == Expr::Kind::Identifier)
        throw Error(format(_("Undefined variable: %s."), expr.text.c_str()), expr.where);
      std::vector<Value> results = call(expr, 0);
      if (results.empty()) return;  // disp(x), writelines(...): nothing to show
      result = std::move(results.front());
    } else {
      result = evaluate(expr);
    }
    set_variable("ans", std::move(result));
    if (!statement.quiet) show("ans", *variable("ans"));
    return;
  }
  if (!statement.output_list) {
    set_variable(statement.targets.front(), evaluate(expr));
    if (!statement.quiet) show(statement.targets.front(), *variable(statement.targets.front()));
    return;
  }
  if (is_plain_name(expr) && functions_.count(expr.text) == 0) {
    throw Error(variable(expr.text) != nullptr
                    ? format(_("Several outputs need a function call; %s is a variable."),
                             expr.text.c_str())
                    : format(_("Undefined function: %s."), expr.text.c_str()),
                expr.where);
  }
  std::vector<Value> results = call(expr, static_cast<int>(statement.targets.size()));
  for (std::size_t k = 0; k < statement.targets.size(); ++k) {
    set_variable(statement.targets[k], std::move(results[k]));
    if (!statement.quiet) show(statement.targets[k], *variable(statement.targets[k]));
  }
}

}  // namespace vorel
