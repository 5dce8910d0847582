/*
 * Formats printf-style arguments into a string through vformat_into, ending the argument list on
 * the throwing path as well.
 */
#include "message_format.h"

#include <cstdarg>

#include <marlet_common/formatted_text.h>

namespace program_support {

std::string format(const char *format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text;
  try {
    marlet_common::vformat_into(text, format, args);
  } catch (...) {
    va_end(args);
    throw;
  }
  va_end(args);
  return text;
}

}  // namespace program_support
