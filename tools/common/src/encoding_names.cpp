/*
 * Maps the names a user may type for an encoding to an Encoding, and back to one standard name.
 * find_encoding tries the UTF-8 and Latin-1 names first and leaves the rest to find_code_page; an
 * unknown name gives nullopt, so the caller decides how to report it.
 */
#include "encoding_names.h"

#include <cctype>

namespace program_support {

namespace {

constexpr unsigned code_pages[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

// Only a is folded to upper case, so b must already be: "cp1252" matches "CP1252", but not the
// reverse.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<unsigned> find_code_page(std::string_view name) {
  for (const unsigned page : code_pages) {
    const std::string number = std::to_string(page);
    if (same_name(name, number) || same_name(name, "CP" + number) ||
        same_name(name, "WINDOWS-" + number))
      return page;
  }
  return std::nullopt;
}

std::optional<Encoding> find_encoding(std::string_view name) {
  for (const char *utf8 : {"UTF-8", "UTF8"})
    if (same_name(name, utf8)) return Encoding{Encoding::Kind::utf8, 0};
  for (const char *latin1 : {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "LATIN1", "LATIN-1", "L1"})
    if (same_name(name, latin1)) return Encoding{Encoding::Kind::latin1, 0};
  if (const std::optional<unsigned> page = find_code_page(name))
    return Encoding{Encoding::Kind::code_page, *page};
  return std::nullopt;
}

std::string encoding_name(const Encoding &encoding) {
  switch (encoding.kind) {
    case Encoding::Kind::utf8:
      return "UTF-8";
    case Encoding::Kind::latin1:
      return "ISO-8859-1";
    case Encoding::Kind::code_page:
      break;
  }
  return "CP" + std::to_string(encoding.code_page);
}

// Each line starts with the name encoding_name returns. The first two repeat find_encoding's names
// by hand, so change both together.
std::string encoding_list() {
  std::string list = "UTF-8 UTF8\nISO-8859-1 ISO8859-1 ISO_8859-1 LATIN1 LATIN-1 L1\n";
  for (const unsigned page : code_pages) {
    const std::string number = std::to_string(page);
    list += "CP" + number + " WINDOWS-" + number + " " + number + "\n";
  }
  return list;
}

}  // namespace program_support
