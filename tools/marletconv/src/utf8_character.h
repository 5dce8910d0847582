#pragma once

// One character of UTF-8 read as Unicode defines it well-formed.

#include <cstddef>

namespace marletconv {

struct Character {
  char32_t code_point;
  std::size_t length;  // bytes it takes, or of the malformed part to skip
  bool well_formed;
};

// The character at text[i] of n bytes. A malformed sequence is its longest part that could
// begin a character (at least one byte), as U+FFFD replaces it.
Character utf8_character(const unsigned char *text, std::size_t i, std::size_t n);

}  // namespace marletconv
