#pragma once

// Splits program text into tokens. Any bytes are accepted as input; what is not vorel raises a
// SyntaxError naming its line and column.

#include <string_view>
#include <vector>

#include "token.h"

namespace vorel {

// The tokens of source, ending with one TokenKind::End. Line breaks inside parentheses are
// dropped (a call may span lines); elsewhere each LF is a Newline token, which ends a statement
// or a matrix row.
std::vector<Token> tokenize(std::string_view source);

}  // namespace vorel
