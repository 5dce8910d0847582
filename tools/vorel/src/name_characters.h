#pragma once

// What a name of the language (a variable's, a function's) is made of: a letter or an
// underscore first, then letters, digits and underscores.

namespace vorel {

inline bool is_name_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

inline bool is_name_char(char c) {
  return is_name_start(c) || (c >= '0' && c <= '9');
}

}  // namespace vorel
