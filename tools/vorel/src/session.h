#pragma once

// Running program text: a whole script, or statements typed at a prompt.

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "error.h"
#include "interpreter.h"

namespace vorel {

enum class Outcome {
  finished,  // every statement ran
  failed,    // a statement failed; its error was printed
  quit,      // quit or exit ran
};

// The text printed for an error, ending in LF: "NAME:LINE:COLUMN: message", or "NAME: message"
// when the error has no place. source_name is what the program's text is known by: "-e", "-",
// the file's name, or "<stdin>" at the prompt.
std::string format_error(const Error &error, std::string_view source_name);

// Parses all of source, then runs its statements in order, stopping at the first error, which
// goes to err under source_name. A syntax error anywhere means nothing runs.
Outcome run_script(Interpreter &interpreter, std::string_view source, std::ostream &out,
                   std::ostream &err, std::string_view source_name);

// Whether a failed write to out was already reported as a statement's error.
bool write_failure_reported(const std::ostream &out);

// What a prompt session read, and how much of it the lexer went through.
struct PromptCounts {
  std::uint64_t lines_read = 0;
  std::uint64_t characters_lexed = 0;
};

// Where a prompt gets its lines. Shows prompt (when it shows one) and stores the next line,
// without its LF, in line. Returns false at the end of the input; throws InputInterrupted when
// the line being typed is abandoned.
using LineSource = std::function<bool(std::string &line, const char *prompt)>;

// Reads statements one line at a time, asking with "vorel> " (and "  ...> " while a bracket is
// open). An error is printed and the next line read; so is an interrupt, which abandons the
// statement being typed or run. Ends at the end of the input or at quit. Each line is lexed
// once, however many lines a statement spans; counts, when given, receives the totals.
// line_open: the last prompt shown is still the end of the screen when the input ends.
Outcome run_prompt(Interpreter &interpreter, const LineSource &source, std::ostream &out,
                   std::ostream &err, bool line_open, PromptCounts *counts = nullptr);

// The same on the lines of in, showing the prompts on out when show_prompt is true.
Outcome run_prompt(Interpreter &interpreter, std::istream &in, std::ostream &out, std::ostream &err,
                   bool show_prompt, PromptCounts *counts = nullptr);

}  // namespace vorel
