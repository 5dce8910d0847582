/*
 * Turns encoding names into Encoding values and back, and lists them for users. Lookups and lists
 * draw on the same two tables, named_encodings and the shared single_byte_code_pages, so an entry
 * added to either shows up in both. Names of Windows pages are not stored but built from the page
 * number.
 */
#include "encoding_names.h"

#include <libintl.h>

#include <cctype>

#include <marlet_common/code_pages.h>

#include "message_format.h"

namespace program_support {

namespace {

using marlet_common::single_byte_code_pages;

struct NamedEncoding {
  Encoding::Kind kind;
  // Room for six names at most: the loops over them stop only at a null, which the initializer
  // leaves in the unused places.
  const char *names[7];  // the usual one first; null after the last
};

// As iconv names them.
constexpr NamedEncoding named_encodings[] = {
    {Encoding::Kind::utf8, {"UTF-8", "UTF8"}},
    {Encoding::Kind::latin1, {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "LATIN1", "LATIN-1", "L1"}},
    {Encoding::Kind::ascii, {"ASCII", "US-ASCII", "ANSI_X3.4-1968", "ISO646-US", "646"}},
    {Encoding::Kind::latin9, {"ISO-8859-15", "ISO8859-15", "ISO_8859-15", "LATIN9", "LATIN-9"}},
    {Encoding::Kind::utf16, {"UTF-16", "UTF16"}},
    {Encoding::Kind::utf16le, {"UTF-16LE", "UTF16LE"}},
    {Encoding::Kind::utf16be, {"UTF-16BE", "UTF16BE"}},
};

}  // namespace

// Only a is raised to capitals, so the arguments cannot be swapped. The cast keeps bytes from 0x80
// up from reaching toupper as negative values.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

// Compares text, not numbers, so "01252" does not name page 1252.
std::optional<unsigned> find_code_page(std::string_view name) {
  for (const unsigned page : single_byte_code_pages) {
    const std::string number = std::to_string(page);
    if (same_name(name, number) || same_name(name, "CP" + number) ||
        same_name(name, "WINDOWS-" + number))
      return page;
  }
  return std::nullopt;
}

std::optional<Encoding> find_encoding(std::string_view name) {
  for (const NamedEncoding &named : named_encodings)
    for (const char *const *known = named.names; *known != nullptr; ++known)
      if (same_name(name, *known)) return Encoding{named.kind, 0};
  // Tried after the table, so "646" is already taken as ASCII by then.
  if (const std::optional<unsigned> page = find_code_page(name))
    return Encoding{Encoding::Kind::code_page, *page};
  return std::nullopt;
}

std::string encoding_name(const Encoding &encoding) {
  // Pages have no row in named_encodings, so their name is made here.
  if (encoding.kind == Encoding::Kind::code_page) return "CP" + std::to_string(encoding.code_page);
  for (const NamedEncoding &named : named_encodings)
    if (named.kind == encoding.kind) return named.names[0];
  return "";
}

std::string encoding_list() {
  std::string list;
  for (const NamedEncoding &named : named_encodings) {
    for (const char *const *known = named.names; *known != nullptr; ++known)
      list += std::string(*known) + " ";
    // Turns the space after the row's last name into the line's end; a row without names would
    // overwrite the end of the line before.
    list.back() = '\n';
  }
  for (const unsigned page : single_byte_code_pages) {
    const std::string number = std::to_string(page);
    list += "CP" + number + " WINDOWS-" + number + " " + number + "\n";
  }
  return list;
}

std::string known_code_pages() {
  std::string list;
  const auto &pages = single_byte_code_pages;
  // Finds runs of consecutive numbers, which relies on the pages being in ascending order. With
  // 874 and 1250 to 1258, the first turn writes 874 alone and the second the whole run.
  for (std::size_t first = 0; first < pages.size();) {
    std::size_t last = first;
    while (last + 1 < pages.size() && pages[last + 1] == pages[last] + 1) ++last;
    if (!list.empty()) list += ", ";
    if (last >= first + 2) {
      // TRANSLATORS: a run of code pages in a list, as in "874, 1250 to 1258".
      list += format(gettext("%u to %u"), pages[first], pages[last]);
      first = last + 1;
    } else {
      // A run of two is written singly: this turn writes its first page, the next turn its second.
      list += std::to_string(pages[first]);
      ++first;
    }
  }
  return list;
}

}  // namespace program_support
