#pragma once

// Runs vorel text through the language alone (builtins, no plug-in) and keeps what it printed.
// A script runs as the program runs a file called script_name, so that its errors start with
// "f.vorel:LINE:COLUMN: "; at the prompt they start with "<stdin>:", as at a terminal.

#include <sstream>
#include <string>
#include <string_view>

#include "builtins.h"
#include "interpreter.h"
#include "session.h"

namespace vorel_test {

using Outcome = vorel::Outcome;

inline constexpr const char *script_name = "f.vorel";

struct Result {
  Outcome outcome;
  std::string out;
  std::string err;
};

inline Result run_script(std::string_view source) {
  std::ostringstream out, err;
  vorel::Interpreter interpreter(out);
  vorel::define_builtins(interpreter, out);
  const Outcome outcome = vorel::run_script(interpreter, source, out, err, script_name);
  return {outcome, out.str(), err.str()};
}

inline Result run_prompt(const std::string &input, vorel::PromptCounts *counts = nullptr) {
  std::istringstream in(input);
  std::ostringstream out, err;
  vorel::Interpreter interpreter(out);
  vorel::define_builtins(interpreter, out);
  const Outcome outcome = vorel::run_prompt(interpreter, in, out, err, false, counts);
  return {outcome, out.str(), err.str()};
}

}  // namespace vorel_test
