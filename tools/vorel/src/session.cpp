#include "session.h"

#include "command_form.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>

#include "interrupt.h"
#include "lexer.h"
#include "messages.h"
#include "parser.h"

namespace vorel {

namespace {

unsigned long long number(std::uint64_t value) {
  return static_cast<unsigned long long>(value);
}

// A flag kept in the stream itself: its failed write has been reported.
int write_failure_slot() {
  static const int slot = std::ios_base::xalloc();
  return slot;
}

}  // namespace

std::string format_error(const Error &error, std::string_view source_name) {
  std::string message = error.what();
  if (error.from_host() && message.empty()) return "";  // the host could not keep its report
  if (dynamic_cast<const SyntaxError *>(&error) != nullptr)
    message = format(_("Syntax error: %s."), message.c_str());
  const std::string name(source_name);
  const SourcePosition where = error.where();
  if (where.line == 0) return name + ": " + message + '\n';
  return format("%s:%llu:%llu: %s\n", name.c_str(), number(where.line), number(where.column),
                message.c_str());
}

bool write_failure_reported(const std::ostream &out) {
  return const_cast<std::ostream &>(out).iword(write_failure_slot()) != 0;
}

namespace {

void report(const Error &error, std::ostream &out, std::ostream &err,
            std::string_view source_name) {
  out.flush();  // what the program showed before the error comes first
  err << format_error(error, source_name);
  err.flush();
}

// What a statement showed must reach its reader: a write that fails is the statement's error,
// reported once.
void check_written(std::ostream &out) {
  errno = 0;
  out.flush();
  if (!out.fail() || write_failure_reported(out)) return;
  const int reason = errno;
  out.iword(write_failure_slot()) = 1;
  if (reason == 0) throw Error(_("Cannot write to standard output."));
  throw Error(format(_("Cannot write to standard output: %s."), std::strerror(reason)));
}

// Runs statements; false after the first error (already printed).
Outcome run_statements(Interpreter &interpreter, const Program &program, std::ostream &out,
                       std::ostream &err, std::string_view source_name) {
  for (const Statement &statement : program) {
    try {
      stop_if_interrupted();
      interpreter.execute(statement);
      check_written(out);
    } catch (Error &error) {
      if (error.where().line == 0) error.set_where(statement.where);
      report(error, out, err, source_name);
      return Outcome::failed;
    } catch (const QuitRequest &) {
      out.flush();
      return Outcome::quit;
    } catch (const OutOfMemory &failure) {
      report(Error(_("Out of memory."), failure.where()), out, err, source_name);
      return Outcome::failed;
    } catch (const std::bad_alloc &) {
      report(Error(_("Out of memory."), statement.where), out, err, source_name);
      return Outcome::failed;
    } catch (const std::length_error &) {
      report(Error(_("Out of memory."), statement.where), out, err, source_name);
      return Outcome::failed;
    }
  }
  return Outcome::finished;
}

}  // namespace

Outcome run_script(Interpreter &interpreter, std::string_view source, std::ostream &out,
                   std::ostream &err, std::string_view source_name) {
  Program program;
  try {
    const std::optional<std::string> calls = command_forms_as_calls(source);
    program = parse_program(calls ? std::string_view(*calls) : source);
  } catch (const Error &error) {  // a syntax error, or nesting too deep for the stack
    report(error, out, err, source_name);
    return Outcome::failed;
  } catch (const std::bad_alloc &) {
    report(Error(_("Out of memory.")), out, err, source_name);
    return Outcome::failed;
  }
  return run_statements(interpreter, program, out, err, source_name);
}

Outcome run_prompt(Interpreter &interpreter, const LineSource &source, std::ostream &out,
                   std::ostream &err, bool line_open, PromptCounts *counts) {
  // Errors start with <stdin>:LINE:COLUMN: as in a program, each statement counted from its own
  // first line (as Python's prompt counts them).
  constexpr std::string_view prompt_source = "<stdin>";
  PromptCounts counted;
  bool ended = false;
  std::string line;
  // Appends the next line, LF included, to text; false at the end of the input.
  const auto read_line = [&](std::string &text, const char *prompt) {
    out.flush();
    if (!source(line, prompt)) {
      ended = true;
      return false;
    }
    ++counted.lines_read;
    text += line;
    text += '\n';
    return true;
  };
  Outcome outcome = Outcome::finished;
  std::string text;
  while (outcome != Outcome::quit && !ended) {
    text.clear();
    Program program;
    try {
      if (!read_line(text, "vorel> ")) break;
      text = command_form(text);
      // The lexer asks for the next line while a bracket is still open, so that the text
      // already read is never read again.
      TokenStream tokens(text, [&] { return read_line(text, "  ...> "); });
      try {
        program = parse_program(tokens);
      } catch (...) {
        counted.characters_lexed += tokens.characters_lexed();
        throw;
      }
      counted.characters_lexed += tokens.characters_lexed();
    } catch (const InputInterrupted &) {
      continue;  // the statement being typed is dropped
    } catch (const SyntaxError &error) {
      // The input ended inside a bracket: end the prompt's line before the error.
      if (error.incomplete() && line_open) {
        out << '\n';
        line_open = false;
      }
      report(error, out, err, prompt_source);
      continue;
    } catch (const Error &error) {  // nesting too deep for the stack
      report(error, out, err, prompt_source);
      continue;
    } catch (const std::bad_alloc &) {
      report(Error(_("Out of memory.")), out, err, prompt_source);
      continue;
    }
    take_interrupt();  // a Ctrl-C typed before this line was entered is spent
    if (run_statements(interpreter, program, out, err, prompt_source) == Outcome::quit)
      outcome = Outcome::quit;
  }
  if (counts != nullptr) *counts = counted;
  if (outcome == Outcome::quit) return outcome;
  if (line_open) out << '\n' << std::flush;
  return outcome;
}

Outcome run_prompt(Interpreter &interpreter, std::istream &in, std::ostream &out, std::ostream &err,
                   bool show_prompt, PromptCounts *counts) {
  const LineSource source = [&](std::string &line, const char *prompt) {
    if (show_prompt) out << prompt << std::flush;
    return static_cast<bool>(std::getline(in, line));
  };
  return run_prompt(interpreter, source, out, err, show_prompt, counts);
}

}  // namespace vorel
