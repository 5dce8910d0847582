#pragma once

#include <string_view>

#include "ast.h"
#include "lexer.h"

namespace vorel {

// Most levels of nesting (brackets, parentheses, calls, signs) that a program may use: [[1]] and
// size(-1) have two. A small stack holds fewer; deeper nesting is an error, never an overflow.
inline constexpr int max_nesting_depth = 200;

// Parses a whole program. Throws SyntaxError at the first fault; its incomplete() is true when
// the text ended inside an open "(" or "[".
Program parse_program(std::string_view source);

// The same on the tokens of a stream, which may read further text while a bracket is open: a
// fault is found on the line that holds it, before any further line is read.
Program parse_program(TokenStream &tokens);

}  // namespace vorel
