/*
 * Adds the native functions to an interpreter, each as a callable that takes the argument values
 * and the number of outputs asked for and returns the results. Each callable tests both counts
 * before it touches an argument, then the types, and reports a violation by throwing Error, so
 * later steps can index the arguments freely. File work is handed to read_lines and write_lines,
 * whose own errors pass straight through. Two callables differ: disp writes to a stream held by
 * reference, which must outlive the interpreter's use of it, and quit leaves by throwing
 * QuitRequest, which the session code turns into Outcome::Quit.
 */
#include "builtins.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "display.h"
#include "error.h"
#include "lines_io.h"

namespace vorel {

namespace {

using Arguments = std::vector<Value>;
using Results = std::vector<Value>;

void check_inputs(const char *name, const Arguments &arguments, std::size_t count) {
  if (arguments.size() != count)
    throw Error(std::string(name) + ": Wrong number of input arguments: " + std::to_string(count) +
                " expected.");
}

// Only an upper bound: a call that asks for fewer outputs, or for 0, passes, and the function
// still returns its result.
void check_outputs(const char *name, int outputs, int most) {
  if (outputs > most)
    throw Error(std::string(name) + ": Wrong number of output arguments: " +
                (most == 0 ? std::string("none") : "at most " + std::to_string(most)) +
                " expected.");
}

// number counts from 1, as in the messages, and check_inputs must have shown that the argument
// exists. The result is a reference, so callers use it while arguments is alive.
const std::string &single_string(const char *name, const Arguments &arguments, int number) {
  const Value &value = arguments[number - 1];
  const std::string where = std::string(name) + ": Wrong ";
  const std::string which = " for input argument #" + std::to_string(number);
  if (!value.is_strings()) throw Error(where + "type" + which + ": String expected.");
  if (value.count() != 1) throw Error(where + "size" + which + ": A single string expected.");
  return value.string_elements().front();
}

// A string matrix: the bytes of its elements in column order, as one row of reals. A real
// matrix of whole numbers from 1 to 255: the string of those bytes.
Results ascii(const Arguments &arguments, int outputs) {
  check_inputs("ascii", arguments, 1);
  check_outputs("ascii", outputs, 1);
  const Value &value = arguments.front();
  if (value.is_strings()) {
    std::vector<double> codes;
    // Reading each byte as unsigned keeps 0xE9 at 233, where a signed char would give -23.
    for (const std::string &element : value.string_elements())
      for (unsigned char byte : element) codes.push_back(byte);
    // Tested before the count is narrowed to int below.
    if (codes.size() > max_elements) throw Error("ascii: Result too large.");
    // No bytes at all, as from a matrix of empty strings, gives the default Value rather than a
    // row of length 0.
    if (codes.empty()) return {Value()};
    const int count = static_cast<int>(codes.size());
    return {Value::reals(1, count, std::move(codes))};
  }
  std::string text;
  text.reserve(value.count());
  for (double code : value.real_elements()) {
    // Stated as a negated range so that NaN, which fails every comparison, is refused along with
    // 0, 256 and 65.5.
    if (!(code >= 1 && code <= 255 && code == std::floor(code)))
      throw Error(
          "ascii: Wrong value for input argument #1: Whole numbers from 1 to 255 expected.");
    text += static_cast<char>(static_cast<unsigned char>(code));
  }
  return {Value::string(std::move(text))};
}

// One output: [rows cols]. Two: rows and cols apart.
Results size(const Arguments &arguments, int outputs) {
  check_inputs("size", arguments, 1);
  check_outputs("size", outputs, 2);
  const Value &value = arguments.front();
  // For a 3 by 2 value this gives 3 and 2 as separate results; otherwise they come as one row, [3
  // 2].
  if (outputs == 2) return {Value::real(value.rows()), Value::real(value.cols())};
  return {
      Value::reals(1, 2, {static_cast<double>(value.rows()), static_cast<double>(value.cols())})};
}

Results readlines(const Arguments &arguments, int outputs) {
  check_inputs("readlines", arguments, 1);
  check_outputs("readlines", outputs, 1);
  std::vector<std::string> lines = read_lines(single_string("readlines", arguments, 1));
  // An empty file gives a 0 by 0 matrix, while three lines give a 3 by 1 column.
  if (lines.empty()) return {Value::strings(0, 0, {})};
  if (lines.size() > max_elements) throw Error("readlines: Too many lines.");
  const int count = static_cast<int>(lines.size());
  return {Value::strings(count, 1, std::move(lines))};
}

Results writelines(const Arguments &arguments, int outputs) {
  check_inputs("writelines", arguments, 2);
  check_outputs("writelines", outputs, 0);
  if (!arguments.front().is_strings())
    throw Error("writelines: Wrong type for input argument #1: String matrix expected.");
  // The path is checked before write_lines starts, so a wrong second argument leaves the file
  // untouched.
  write_lines(arguments.front().string_elements(), single_string("writelines", arguments, 2));
  return {};
}

}  // namespace

void define_builtins(Interpreter &interpreter, std::ostream &out) {
  interpreter.define_function("ascii", ascii);
  interpreter.define_function("size", size);
  interpreter.define_function("readlines", readlines);
  interpreter.define_function("writelines", writelines);
  interpreter.define_function("disp", [&out](const Arguments &arguments, int outputs) {
    check_inputs("disp", arguments, 1);
    check_outputs("disp", outputs, 0);
    out << format_body(arguments.front());
    return Results{};
  });
  // The return type is spelled out because the body only throws, and would otherwise be deduced as
  // void.
  interpreter.define_function("quit", [](const Arguments &arguments, int outputs) -> Results {
    check_inputs("quit", arguments, 0);
    check_outputs("quit", outputs, 0);
    throw QuitRequest{};
  });
}

}  // namespace vorel
