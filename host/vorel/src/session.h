#pragma once

// Running program text: a whole script, or statements typed at a prompt.

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "error.h"
#include "interpreter.h"

namespace vorel {

enum class Outcome {
  Finished,  // every statement ran
  Failed,    // a statement failed; its error was printed
  Quit,      // quit ran
};

// The text printed for an error, ending in LF; empty when the host already printed it.
std::string format_error(const Error &error);

// Parses all of source, then runs its statements in order, stopping at the first error, which
// goes to err. A syntax error anywhere means nothing runs.
Outcome run_script(Interpreter &interpreter, std::string_view source, std::ostream &out,
                   std::ostream &err);

// What a prompt session read, and how much of it the lexer went through.
struct PromptCounts {
  std::uint64_t lines_read = 0;
  std::uint64_t characters_lexed = 0;
};

// Reads statements from in one line at a time, showing prompt before each (and a continuation
// prompt while a bracket is open). An error is printed and the next line read. Ends at the end
// of in or at quit. Each line is lexed once, however many lines a statement spans; counts, when
// given, receives the totals.
Outcome run_prompt(Interpreter &interpreter, std::istream &in, std::ostream &out, std::ostream &err,
                   bool show_prompt, PromptCounts *counts = nullptr);

}  // namespace vorel
