#include "session.h"

#include <new>
#include <stdexcept>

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
                   bool show_prompt) {
  std::string pending;
  std::string line;
  while (true) {
    if (show_prompt) out << (pending.empty() ? "vorel> " : "  ...> ") << std::flush;
    if (!std::getline(in, line)) break;
    pending += line;
    pending += '\n';
    Program program;
    try {
      program = parse_program(pending);
    } catch (const SyntaxError &error) {
      if (error.incomplete()) continue;  // an open bracket: the statement goes on
      report(error, out, err);
      pending.clear();
      continue;
    } catch (const std::bad_alloc &) {
      report(Error("Out of memory."), out, err);
      pending.clear();
      continue;
    }
    pending.clear();
    if (run_statements(interpreter, program, out, err) == Outcome::Quit) return Outcome::Quit;
  }
  if (show_prompt) out << '\n' << std::flush;
  if (!pending.empty()) {
    // The input ended inside an open bracket.
    try {
      parse_program(pending);
    } catch (const SyntaxError &error) {
      report(error, out, err);
    }
  }
  return Outcome::Finished;
}

}  // namespace vorel
