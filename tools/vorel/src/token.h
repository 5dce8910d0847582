#pragma once

#include <string>

#include "error.h"

namespace vorel {

enum class TokenKind {
  number,
  string,
  identifier,
  left_paren,
  right_paren,
  left_bracket,
  right_bracket,
  comma,
  semicolon,
  newline,
  equals,
  minus,
  plus,
  end,
};

struct Token {
  TokenKind kind = TokenKind::end;
  std::string text;   // a string's bytes, a name, or a number as written
  double number = 0;  // a number's value
  SourcePosition where;
  bool space_before = false;  // blank or comment between this token and the one before
};

// How a token is named in a syntax error: "end of input", "\")\"", "name \"x\"".
std::string describe(const Token &token);

}  // namespace vorel
