// The line an error prints: the name of the program's text, the place when the error has one,
// and the message, which a syntax error frames and a host's report keeps as the host wrote it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "error.h"
#include "session.h"

namespace {

using vorel::SourcePosition;

enum class Raised { statement, syntax, host };

std::string printed(Raised raised, const std::string &message, SourcePosition where,
                    std::string_view source_name) {
  switch (raised) {
    case Raised::syntax:
      return vorel::format_error(vorel::SyntaxError(message, where), source_name);
    case Raised::host:
      return vorel::format_error(vorel::Error(message, where, true), source_name);
    case Raised::statement:
      break;
  }
  return vorel::format_error(vorel::Error(message, where), source_name);
}

TEST(VorelErrorMessage, NamesTheSourceAndThePlaceWhenThereIsOne) {
  constexpr std::uint64_t big = std::uint64_t{1} << 40;  // past 32 bits, as a huge text's lines
  const struct {
    Raised raised;
    const char *message;
    SourcePosition where;
    const char *source_name;
    const char *printed;
  } cases[] = {
      {Raised::statement,
       "Undefined variable: y.",
       {3, 5},
       "f.vorel",
       "f.vorel:3:5: Undefined variable: y.\n"},
      {Raised::statement, "Out of memory.", {}, "-e", "-e: Out of memory.\n"},
      {Raised::syntax,
       "unterminated string",
       {2, 7},
       "-",
       "-:2:7: Syntax error: unterminated string.\n"},
      {Raised::syntax,
       "unterminated string",
       {},
       "<stdin>",
       "<stdin>: Syntax error: unterminated string.\n"},
      // The host's report is shown as it is, after the place of the call.
      {Raised::host,
       "utf8tolatin: conversion error.",
       {4, 1},
       "f.vorel",
       "f.vorel:4:1: utf8tolatin: conversion error.\n"},
      // A report the host could not keep was printed when it was made.
      {Raised::host, "", {4, 1}, "f.vorel", ""},
      {Raised::statement,
       "x.",
       {big, big + 1},
       "f.vorel",
       "f.vorel:1099511627776:1099511627777: x.\n"},
      // A name or a message is text, never a format.
      {Raised::statement, "50% %s %n", {1, 2}, "100%s.vorel", "100%s.vorel:1:2: 50% %s %n\n"},
      {Raised::syntax, "%d", {}, "%s", "%s: Syntax error: %d.\n"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(printed(c.raised, c.message, c.where, c.source_name), c.printed) << c.message;
}

}  // namespace
