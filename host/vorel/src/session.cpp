#include "session.h"

#include <new>
#include <stdexcept>

#include "lexer.h"
#include "parser.h"

namespace vorel {

std::string format_error(const Error &error) {
  if (error.already_reported()) return "";
  const SourcePosition where = error.where();
  std::string text;
  const bool syntax = dynamic_cast<const SyntaxError *>(&error) != nullptr;
  text = syntax ? "Syntax error" : "Error";
  if (where.line > 0)
    text += " at line " + std::to_string(where.line) + ", column " + std::to_string(where.column);
  text += ": ";
  text += error.what();
  if (syntax) text += '.';
  text += '\n';
  return text;
}

namespace {

void report(const Error &error, std::ostream &out, std::ostream &err) {
  out.flush();  // what the program showed before the error comes first
  err << format_error(error);
  err.flush();
}

// Runs statements; false after the first error (already printed).
Outcome run_statements(Interpreter &interpreter, const Program &program, std::ostream &out,
                       std::ostream &err) {
  for (const Statement &statement : program) {
    try {
      interpreter.execute(statement);
      out.flush();
    } catch (const Error &error) {
      report(error, out, err);
      return Outcome::Failed;
    } catch (const QuitRequest &) {
      out.flush();
      return Outcome::Quit;
    } catch (const std::bad_alloc &) {
      report(Error("Out of memory.", statement.where), out, err);
      return Outcome::Failed;
    } catch (const std::length_error &) {
      report(Error("Out of memory.", statement.where), out, err);
      return Outcome::Failed;
    }
  }
  return Outcome::Finished;
}

}  // namespace

Outcome run_script(Interpreter &interpreter, std::string_view source, std::ostream &out,
                   std::ostream &err) {
  Program program;
  try {
    program = parse_program(source);
  } catch (const SyntaxError &error) {
    report(error, out, err);
    return Outcome::Failed;
  } catch (const std::bad_alloc &) {
    report(Error("Out of memory."), out, err);
    return Outcome::Failed;
  }
  return run_statements(interpreter, program, out, err);
}

Outcome run_prompt(Interpreter &interpreter, std::istream &in, std::ostream &out, std::ostream &err,
                   bool show_prompt, PromptCounts *counts) {
  PromptCounts counted;
  bool ended = false;
  std::string line;
  // Appends the next line of in, LF included, to text; false at the end of in.
  const auto read_line = [&](std::string &text, const char *prompt) {
    if (show_prompt) out << prompt << std::flush;
    if (!std::getline(in, line)) {
      ended = true;
      return false;
    }
    ++counted.lines_read;
    text += line;
    text += '\n';
    return true;
  };
  Outcome outcome = Outcome::Finished;
  bool line_open = show_prompt;  // a prompt is the last thing shown when the input ends
  std::string text;
  while (outcome != Outcome::Quit && !ended) {
    text.clear();
    if (!read_line(text, "vorel> ")) break;
    // The lexer asks for the next line while a bracket is still open, so that the text already
    // read is never read again.
    TokenStream tokens(text, [&] { return read_line(text, "  ...> "); });
    Program program;
    try {
      program = parse_program(tokens);
    } catch (const SyntaxError &error) {
      counted.characters_lexed += tokens.characters_lexed();
      // The input ended inside a bracket: end the prompt's line before the error.
      if (error.incomplete() && line_open) {
        out << '\n';
        line_open = false;
      }
      report(error, out, err);
      continue;
    } catch (const std::bad_alloc &) {
      counted.characters_lexed += tokens.characters_lexed();
      report(Error("Out of memory."), out, err);
      continue;
    }
    counted.characters_lexed += tokens.characters_lexed();
    if (run_statements(interpreter, program, out, err) == Outcome::Quit) outcome = Outcome::Quit;
  }
  if (counts != nullptr) *counts = counted;
  if (outcome == Outcome::Quit) return outcome;
  if (line_open) out << '\n' << std::flush;
  return outcome;
}

}  // namespace vorel
