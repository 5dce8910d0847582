#pragma once

// Deliberately simple models of the conversions, written from their rules and sharing nothing
// with the library: what the tests hold the library to.

#include <cstddef>
#include <optional>
#include <string>

namespace reference {

// utftolatin's rules read one sequence at a time. Empty optional: the input comes back copied,
// and copied_at (when given) receives the 0-based offset of the byte that cannot begin a
// character. The result may hold zero bytes; the library's string ends at the first of them.
std::optional<std::string> utf8_to_latin(const std::string &in, size_t *copied_at = nullptr);

// The well-formed character at in[at]: its length, with its code point in c; 0 when malformed.
// Read by Unicode's table of well-formed sequences: the length that the lead's top bits
// announce, continuation bytes after it, the shortest form, no surrogate, nothing past U+10FFFF.
size_t well_formed_character_at(const std::string &in, size_t at, char32_t &c);

// Unicode's well-formed UTF-8: every character of in so read.
bool valid_utf8(const std::string &in);

// Where the first line (ended by LF) of text starts that holds a zero byte or whose first byte
// from 80 up begins a well-formed character; the text's size when there is none. Read line by
// line.
size_t first_line_latin_or_zero(const std::string &text);

// Windows-1252 byte to code point, the five undefined bytes to their own value.
char32_t cp1252_to_unicode(unsigned char b);

// UTF-8 encoding of one code point (below U+110000).
std::string encode_utf8(char32_t c);

// latintoutf's rules under Windows-1252.
std::string latin_to_utf8_cp1252(const std::string &in);

// latintoutf's rules under a single-byte page whose bytes 0x80 to 0xFF decode to high[0..127]
// (bytes below 0x80 are ASCII on every page).
std::string latin_to_utf8(const std::string &in, const char32_t (&high)[128]);

}  // namespace reference
