#pragma once

// A line converted exactly between two encodings, as iconv converts it: every byte of a
// single-byte input decodes to its character, and each character is written in the output's
// encoding or, when that lacks it, left out and reported. Zero bytes are characters like any
// other.

#include <cstddef>
#include <string>
#include <vector>

#include <encoding_names.h>
#include <wincompat/win_types.h>

#include "line_conversion.h"

namespace marletconv {

class ExactConverter {
 public:
  ExactConverter(program_support::Encoding from, program_support::Encoding to)
      : from_(from), to_(to) {}

  // Converts n bytes of line into out (replaced), leaving out malformed UTF-8 and characters
  // that the output's encoding lacks; the first such is in loss (malformed, beyond_latin1 or
  // not_in_page). Throws std::bad_alloc when
  // memory runs out, std::length_error for a line past what the platform converts (2 GiB).
  void convert(const char *line, std::size_t n, std::string &out, Loss &loss);

 private:
  // Units of the whole line; false when it is malformed UTF-8 (or holds U+FFFD, which the slow
  // path tells apart).
  bool decode(const char *line, std::size_t n);
  // out from the units; false when a character is not in the output's encoding.
  bool encode(const char *line, std::size_t n, std::string &out);
  // Character by character, for a line that lost text.
  void convert_slowly(const char *line, std::size_t n, std::string &out, Loss &loss) const;

  program_support::Encoding from_;
  program_support::Encoding to_;
  std::vector<WCHAR> units_;
};

}  // namespace marletconv
