#pragma once

// The widest line of a text, in characters (UTF-8 continuation bytes not counted): for checking
// that a help text fits a terminal. The texts checked hold no wide character.

#include <algorithm>
#include <cstddef>
#include <string>

inline std::size_t widest_line(const std::string &text) {
  std::size_t most = 0, width = 0;
  for (const char ch : text) {
    if (ch == '\n') {
      most = std::max(most, width);
      width = 0;
    } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
      ++width;
    }
  }
  return std::max(most, width);
}
