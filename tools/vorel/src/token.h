#pragma once

#include <string>

#include "error.h"

namespace vorel {

enum class TokenKind {
  Number,
  String,
  Identifier,
  LeftParen,
  RightParen,
  LeftBracket,
  RightBracket,
  Comma,
  Semicolon,
  Newline,
  Equals,
  Minus,
  Plus,
  End,
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;   // a string's bytes, a name, or a number as written
  double number = 0;  // a number's value
  SourcePosition where;
  bool space_before = false;  // blank or comment between this token and the one before
};

// How a token is named in a syntax error: "end of input", "\")\"", "name \"x\"".
std::string describe(const Token &token);

}  // namespace vorel
