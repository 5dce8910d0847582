#pragma once

// UTF-16 by the book, for the tests: the form of one code point, and how Windows writes UTF-16
// text as UTF-8 (WideCharToMultiByte to CP_UTF8). Shares nothing with the code it checks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace reference {

// The one unit or the surrogate pair of a code point (below U+110000, not a surrogate).
std::vector<uint16_t> encode_utf16(char32_t c);

// The UTF-8 of length units: a high surrogate followed by a low one as the code point of the
// pair, every other surrogate as U+FFFD. A zero unit is text like any other.
std::string utf16_to_utf8(const uint16_t *in, size_t length);
std::string utf16_to_utf8(const std::vector<uint16_t> &in);

}  // namespace reference
