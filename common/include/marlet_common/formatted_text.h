#pragma once

// The text that printf would write, as a string: the one way the programs and the host build
// a message from a format.

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>

namespace marlet_common {

// What vsnprintf makes of format and args, into text; false, text unchanged, for a format that
// vsnprintf rejects. Throws std::bad_alloc when text cannot hold it.
inline bool vformat_into(std::string &text, const char *format, std::va_list args) {
  std::va_list again;
  va_copy(again, args);
  const int needed = std::vsnprintf(nullptr, 0, format, args);
  if (needed < 0) {
    va_end(again);
    return false;
  }
  std::string made;
  try {
    made.resize(static_cast<std::size_t>(needed));
  } catch (...) {
    va_end(again);
    throw;
  }
  std::vsnprintf(made.data(), made.size() + 1, format, again);
  va_end(again);
  text = std::move(made);
  return true;
}

}  // namespace marlet_common
