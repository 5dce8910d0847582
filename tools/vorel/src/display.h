#pragma once

// How values are shown. Strings are byte strings whose encoding vorel does not know (a Latin
// result next to UTF-8 input), so what cannot be shown as printable UTF-8 is shown as \xHH.

#include <ostream>
#include <string>
#include <string_view>

#include "value.h"

namespace vorel {

// The bytes of text with every byte that is not part of a printable UTF-8 character written as
// \xHH (two upper-case hex digits) and each backslash doubled, so the result reads the same in
// any UTF-8 terminal and cannot be mistaken for an escape.
std::string escape_bytes(std::string_view text);

// A string as it is shown inside a matrix: escaped, in double quotes, an inner quote doubled.
std::string quote_string(std::string_view text);

// A real in its shortest form that reads back as the same number (whole numbers below 1e15 in
// full): 3, 100000, 0.1, 1e+20, -Inf, NaN.
std::string format_real(double value);

// The rows of a matrix, each indented by two spaces, columns two spaces apart and aligned by
// the columns a terminal gives each character (two for a wide one), each line ending in LF.
// The empty matrix shows as [] ([] (string) for strings). Unless whole, a matrix of many rows
// is summarised: its first and last rows, and a line that counts those between. Throws Error
// ("Interrupted.") when Ctrl-C comes while it is written.
void write_body(std::ostream &out, const Value &value, bool whole);
std::string format_body(const Value &value);  // whole

// "name  =" on a line of its own (with the size and how to see it all, when summarised), then
// the body, summarised.
void write_named(std::ostream &out, std::string_view name, const Value &value);
std::string format_named(std::string_view name, const Value &value);

}  // namespace vorel
