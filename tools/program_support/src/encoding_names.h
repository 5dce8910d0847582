#pragma once

// The encodings the programs know, by the names iconv(1) and Windows users give them.

#include <optional>
#include <string>
#include <string_view>

namespace program_support {

struct Encoding {
  // UTF-16 alone reads a byte-order mark, little-endian without one, and writes one, then
  // little-endian; UTF-16LE and UTF-16BE take a mark for a character (U+FEFF) and write none.
  enum class Kind { utf8, latin1, code_page, ascii, latin9, utf16, utf16le, utf16be };
  Kind kind = Kind::utf8;
  unsigned code_page = 0;  // for Kind::code_page: one of marlet_common::single_byte_code_pages

  bool is_utf16() const {
    return kind == Kind::utf16 || kind == Kind::utf16le || kind == Kind::utf16be;
  }

  bool operator==(const Encoding &) const = default;
};

// The encoding a name gives, in any case: "UTF-8" or "UTF8"; "ISO-8859-1", "ISO8859-1",
// "ISO_8859-1", "LATIN1", "LATIN-1", "L1"; the names of ASCII, ISO-8859-15 and UTF-16 that
// "marletconv -l" lists; and for each single-byte Windows page N "CPN",
// "WINDOWS-N" or "N". Nothing for another name.
std::optional<Encoding> find_encoding(std::string_view name);

// Whether a, in any case, is b, which is written in capitals.
bool same_name(std::string_view a, std::string_view b);

// A single-byte Windows page by any of its names ("1252", "CP1252", "WINDOWS-1252"); nothing
// for another name or encoding.
std::optional<unsigned> find_code_page(std::string_view name);

// The single-byte Windows pages for a message, runs of three or more as one
// ("874, 1250 to 1258"), translated.
std::string known_code_pages();

// The encoding's usual name ("UTF-8", "ISO-8859-1", "CP1252", "UTF-16LE").
std::string encoding_name(const Encoding &encoding);

// Every encoding, a line each: its usual name, then its other names.
std::string encoding_list();

}  // namespace program_support
