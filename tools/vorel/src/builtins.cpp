/*
 * Gives the interpreter its built-in functions. Each receives its arguments as a vector and the
 * number of outputs asked for, checks them, and returns its results as a vector, which stays empty
 * for those that only write or clear. A failed check throws Error with the function's name in
 * front. define_builtins registers the functions with their help texts; disp, help, who and clear
 * are lambdas because they need the output stream or the interpreter, which the common signature
 * does not carry.
 */
#include "builtins.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display.h"
#include "error.h"
#include "lines_io.h"
#include "messages.h"

namespace vorel {

namespace {

using Arguments = std::vector<Value>;
using Results = std::vector<Value>;

// Takes one exact number, so help and clear, whose arguments may vary in number, do without it.
// The other functions call it before they touch an argument, since front() on an empty vector is
// undefined.
void check_inputs(const char *name, const Arguments &arguments, std::size_t count) {
  if (arguments.size() != count)
    throw Error(format(_("%s: Wrong number of input arguments: %zu expected."), name, count));
}

// Only too many outputs are an error: with most at 1, both 0 and 1 pass. A most of 0 has a message
// of its own.
void check_outputs(const char *name, int outputs, int most) {
  if (outputs > most)
    throw Error(most == 0 ? format(_("%s: Wrong number of output arguments: none expected."), name)
                          : format(_("%s: Wrong number of output arguments: at most %d expected."),
                                   name, most));
}

// The text of argument number, counted from 1 as in the messages. The caller must have made sure
// that the argument exists, as the index is not checked here. A string matrix of any size but one
// element is refused, the empty one included, so front() has an element to return.
std::string single_string(const char *name, const Arguments &arguments, int number) {
  const Value &value = arguments[number - 1];
  if (!value.is_strings())
    throw Error(format(_("%s: Wrong type for input argument #%d: String expected."), name, number));
  if (value.count() != 1)
    throw Error(format(_("%s: Wrong size for input argument #%d: A single string expected."), name,
                       number));
  return std::string(value.StringElements().front());
}

// A string matrix: the bytes of its elements in column order, as one row of reals. A real
// matrix of whole numbers from 1 to 255: the string of those bytes.
Results ascii(const Arguments &arguments, int outputs) {
  check_inputs("ascii", arguments, 1);
  check_outputs("ascii", outputs, 1);
  const Value &value = arguments.front();
  if (value.is_strings()) {
    std::vector<double> codes;
    // Read as unsigned char, since a plain char may be signed and would turn the byte 0xE9 into
    // -23 instead of 233. The elements "ab" and "c" give 97 98 99, with nothing to mark where one
    // ended.
    for (const std::string_view element : value.StringElements())
      for (unsigned char byte : element) codes.push_back(byte);
    // Tested before the count is narrowed to int below.
    if (codes.size() > max_elements) throw Error(_("ascii: Result too large."));
    // A matrix without elements and one of empty strings only both end here, as the empty matrix.
    if (codes.empty()) return {Value()};
    const int count = static_cast<int>(codes.size());
    return {Value::reals(1, count, std::move(codes))};
  }
  std::string text;
  text.reserve(value.count());
  for (double code : value.real_elements()) {
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    // Zero and fractions such as 65.5 fail as well; the cast below therefore gets only values that
    // fit a byte.
    if (!(code >= 1 && code <= 255 && code == std::floor(code)))
      throw Error(
          _("ascii: Wrong value for input argument #1: Whole numbers from 1 to 255 expected."));
    text += static_cast<char>(static_cast<unsigned char>(code));
  }
  // An empty real matrix skips the loop and gives the empty string.
  return {Value::string(std::move(text))};
}

// One output: [rows cols]. Two: rows and cols apart.
Results size(const Arguments &arguments, int outputs) {
  check_inputs("size", arguments, 1);
  check_outputs("size", outputs, 2);
  const Value &value = arguments.front();
  // With 0 or 1 outputs the call falls through to the single row: a matrix of 3 rows and 2 columns
  // gives [3 2], but 3 and 2 apart when two outputs are asked for.
  if (outputs == 2) return {Value::real(value.rows()), Value::real(value.cols())};
  return {
      Value::reals(1, 2, {static_cast<double>(value.rows()), static_cast<double>(value.cols())})};
}

Results readlines(const Arguments &arguments, int outputs) {
  check_inputs("readlines", arguments, 1);
  check_outputs("readlines", outputs, 1);
  StringList lines = read_lines(single_string("readlines", arguments, 1));
  if (lines.size() > max_elements) throw Error(_("readlines: Too many lines."));
  // Taken before the list is moved from. A file without lines becomes a matrix of 0 by 0, not 0 by
  // 1.
  const int count = static_cast<int>(lines.size());
  return {Value::StringMatrix(count, count == 0 ? 0 : 1, std::move(lines))};
}

Results writelines(const Arguments &arguments, int outputs) {
  check_inputs("writelines", arguments, 2);
  check_outputs("writelines", outputs, 0);
  // Checked here because single_string below looks only at the path; this argument may be a string
  // matrix of any size.
  if (!arguments.front().is_strings())
    throw Error(_("writelines: Wrong type for input argument #1: String matrix expected."));
  // The path is checked while the call's arguments are evaluated, so a wrong one throws before
  // write_lines starts.
  write_lines(arguments.front().StringElements(), single_string("writelines", arguments, 2));
  return {};
}

// One line for each function: its call, then what it does.
void show_help(const Interpreter &interpreter, std::ostream &out) {
  const std::vector<FunctionHelp> all = interpreter.function_help();
  // A first pass finds the longest call, so that the summaries start in one column. If that is 19
  // characters, a call of 7 gets 19 - 7 + 2 = 14 blanks; the difference cannot go below zero, as
  // the width is the maximum over the same list.
  std::size_t width = 0;
  for (const FunctionHelp &help : all) width = std::max(width, help.call.size());
  for (const FunctionHelp &help : all) {
    out << "  " << help.call;
    // A function may come without a summary; its call then stands alone, with no trailing blanks.
    if (help.summary != nullptr)
      out << std::string(width - help.call.size() + 2, ' ') << _(help.summary);
    out << '\n';
  }
}

// help NAME: the function's call and what it does; for a variable, what it holds.
void show_help_of(const Interpreter &interpreter, const std::string &name, std::ostream &out) {
  // Functions are looked up first, so a variable that shares a function's name gets the function's
  // help.
  if (const FunctionHelp *help = interpreter.function_help(name)) {
    out << "  " << help->call;
    if (help->summary != nullptr) out << "  " << _(help->summary);
    out << '\n';
    return;
  }
  if (const Value *value = interpreter.variable(name)) {
    out << format(_("  %s is a variable: a %s\n"), name.c_str(), describe(*value).c_str());
    return;
  }
  // The suggestion is joined on after the message is formatted, so a percent sign in it would not
  // be read as a conversion.
  throw Error(format(_("help: No function or variable is called %s."), name.c_str()) +
              interpreter.did_you_mean(name));
}

// The variables, their sizes and kinds, a line each.
void show_variables(const Interpreter &interpreter, std::ostream &out) {
  // The names come from the interpreter itself and nothing is removed in between, which is why the
  // pointer from variable() is dereferenced below without a test.
  const std::vector<std::string> names = interpreter.variable_names();
  std::size_t width = 0;
  for (const std::string &name : names) width = std::max(width, name.size());
  for (const std::string &name : names)
    out << "  " << name << std::string(width - name.size() + 2, ' ')
        << describe(*interpreter.variable(name)) << '\n';
}

// Shared by quit and exit, with name only for the messages. It never returns: wrong arguments
// throw Error, and the program goes on; otherwise QuitRequest unwinds to the top level. The result
// type merely lets the lambdas return the call.
Results end_program(const char *name, const Arguments &arguments, int outputs) {
  check_inputs(name, arguments, 0);
  check_outputs(name, outputs, 0);
  throw QuitRequest{};
}

}  // namespace

// The lambdas keep references to out and interpreter, so both must outlive every call of these
// functions. Summaries are only marked with N_ here and translated with _ when help shows them.
void define_builtins(Interpreter &interpreter, std::ostream &out) {
  interpreter.define_function(
      "ascii", ascii, {"ascii(x)", N_("bytes of strings as numbers, or numbers as a string")});
  interpreter.define_function("size", size, {"size(x)", N_("[rows cols] of a value")});
  interpreter.define_function("readlines", readlines,
                              {"readlines(path)", N_("the lines of a file, as a column")});
  interpreter.define_function("writelines", writelines,
                              {"writelines(s, path)", N_("writes strings to a file, one a line")});
  interpreter.define_function("disp",
                              [&out](const Arguments &arguments, int outputs) {
                                check_inputs("disp", arguments, 1);
                                check_outputs("disp", outputs, 0);
                                // Passing true shows every row, where the display of a named value
                                // shortens a long matrix.
                                write_body(out, arguments.front(), true);
                                return Results{};
                              },
                              {"disp(x)", N_("shows a value without its name")});
  interpreter.define_function("help",
                              [&out, &interpreter](const Arguments &arguments, int outputs) {
                                check_outputs("help", outputs, 0);
                                if (arguments.size() > 1)
                                  throw Error(
                                      _("help: Wrong number of input arguments: 0 or 1 "
                                        "expected."));
                                // Without an argument help lists everything; with one, the
                                // argument must be a single string holding the name.
                                if (arguments.empty())
                                  show_help(interpreter, out);
                                else
                                  show_help_of(interpreter, single_string("help", arguments, 1),
                                               out);
                                return Results{};
                              },
                              {"help [name]", N_("lists the functions, or tells of one")});
  interpreter.define_function("who",
                              [&out, &interpreter](const Arguments &arguments, int outputs) {
                                check_inputs("who", arguments, 0);
                                check_outputs("who", outputs, 0);
                                show_variables(interpreter, out);
                                return Results{};
                              },
                              {"who", N_("lists the variables, with their sizes")});
  interpreter.define_function(
      "clear",
      [&interpreter](const Arguments &arguments, int outputs) {
        check_outputs("clear", outputs, 0);
        // Only a call without arguments empties the workspace; the loop below then has nothing to
        // do.
        if (arguments.empty()) interpreter.clear_variables();
        for (std::size_t k = 0; k < arguments.size(); ++k) {
          const std::string name = single_string("clear", arguments, static_cast<int>(k + 1));
          // Names are removed one by one, so those before an unknown name are already gone when
          // the error is raised.
          if (!interpreter.clear_variable(name))
            throw Error(format(_("clear: No variable is called %s."), name.c_str()));
        }
        return Results{};
      },
      {"clear [name...]", N_("removes the variables named, or all")});
  interpreter.define_function("quit",
                              [](const Arguments &arguments, int outputs) {
                                return end_program("quit", arguments, outputs);
                              },
                              {"quit", N_("ends vorel")});
  interpreter.define_function("exit",
                              [](const Arguments &arguments, int outputs) {
                                return end_program("exit", arguments, outputs);
                              },
                              {"exit", N_("ends vorel, as quit does")});
}

}  // namespace vorel
