#pragma once

// The encodings the programs know, by the names iconv(1) and Windows users give them.

#include <optional>
#include <string>
#include <string_view>

namespace program_support {

struct Encoding {
  enum class Kind { utf8, latin1, code_page };
  Kind kind = Kind::utf8;
  unsigned code_page = 0;  // for Kind::code_page: 874, 1250 to 1258

  bool operator==(const Encoding &) const = default;
};

// The encoding a name gives, in any case: "UTF-8" or "UTF8"; "ISO-8859-1", "ISO8859-1",
// "ISO_8859-1", "LATIN1", "LATIN-1", "L1"; and for each single-byte Windows page N "CPN",
// "WINDOWS-N" or "N". Nothing for another name.
std::optional<Encoding> find_encoding(std::string_view name);

// A single-byte Windows page by any of its names ("1252", "CP1252", "WINDOWS-1252"); nothing
// for another name or encoding.
std::optional<unsigned> find_code_page(std::string_view name);

// The encoding's usual name ("UTF-8", "ISO-8859-1", "CP1252").
std::string encoding_name(const Encoding &encoding);

// Every encoding, a line each: its usual name, then its other names.
std::string encoding_list();

}  // namespace program_support
