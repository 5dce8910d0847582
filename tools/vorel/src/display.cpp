#include "display.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

#include <locale.h>
#include <wchar.h>

#include <marlet_common/utf8_character.h>

#include "interrupt.h"
#include "messages.h"

namespace vorel {

namespace {

// The character at text[i], read as well-formed UTF-8.
marlet_utf8::character character_at(std::string_view text, std::size_t i) {
  return marlet_utf8::read_character(reinterpret_cast<const unsigned char *>(text.data()) + i,
                                     text.size() - i);
}

// Controls, and the invisible characters that would change how the rest of a line looks
// (zero-width and direction marks, line separators, the byte-order mark), and noncharacters.
bool is_printable(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
  if (cp >= 0x200B && cp <= 0x200F) return false;
  if (cp >= 0x2028 && cp <= 0x202E) return false;
  if (cp >= 0x2060 && cp <= 0x206F) return false;
  if (cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB)) return false;
  if (cp >= 0xFDD0 && cp <= 0xFDEF) return false;
  if ((cp & 0xFFFE) == 0xFFFE) return false;
  return true;
}

void append_hex_escape(std::string &out, unsigned char byte) {
  static const char digits[] = "0123456789ABCDEF";
  out += "\\x";
  out += digits[byte >> 4];
  out += digits[byte & 0xF];
}

// glibc's widths of characters, which the locale's own LC_CTYPE (C, say) may not know.
locale_t utf8_ctype() {
  static const locale_t utf8 = [] {
    locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return made != nullptr ? made
                           : newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
  }();
  return utf8;
}

// Columns that a terminal gives escaped text, which is printable UTF-8 by construction: two
// for a wide character (East Asian), none for a combining mark, one for the others.
std::size_t shown_width(std::string_view escaped) {
  std::size_t width = 0, i = 0;
  locale_t before = nullptr;
  while (i < escaped.size()) {
    if (static_cast<unsigned char>(escaped[i]) < 0x80) {
      ++width;
      ++i;
      continue;
    }
    const marlet_utf8::character c = character_at(escaped, i);
    i += c.well_formed ? c.length : 1;
    if (before == nullptr && utf8_ctype() != nullptr) before = uselocale(utf8_ctype());
    const int columns = before != nullptr ? wcwidth(static_cast<wchar_t>(c.code_point)) : 1;
    width += columns < 0 ? 1 : static_cast<std::size_t>(columns);
  }
  if (before != nullptr) uselocale(before);
  return width;
}

// Rows shown of a matrix with more than shown_rows_most: the first and the last so many.
constexpr int rows_at_each_end = 10;
constexpr int shown_rows_most = 2 * rows_at_each_end + 5;

}  // namespace

std::string escape_bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const marlet_utf8::character c = character_at(text, i);
    if (!c.well_formed) {
      append_hex_escape(out, static_cast<unsigned char>(text[i]));
      i += 1;
      continue;
    }
    if (c.code_point == '\\') {
      out += "\\\\";
    } else if (is_printable(c.code_point)) {
      out.append(text.substr(i, c.length));
    } else {
      for (std::size_t k = 0; k < c.length; ++k)
        append_hex_escape(out, static_cast<unsigned char>(text[i + k]));
    }
    i += c.length;
  }
  return out;
}

std::string quote_string(std::string_view text) {
  std::string out = "\"";
  for (char c : escape_bytes(text)) {
    out += c;
    if (c == '"') out += '"';
  }
  out += '"';
  return out;
}

std::string format_real(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  if (value == 0) return "0";  // also -0, which the user never meant to see
  char buffer[64];
  // Whole numbers in full (100000, not 1e+05) as long as every digit is exact.
  if (value == std::floor(value) && std::fabs(value) < 1e15) {
    const auto whole = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    return std::string(buffer, whole.ptr);
  }
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

namespace {

// The rows shown: all, or the first and last rows_at_each_end when summarised.
std::vector<int> rows_shown(const Value &value, bool whole) {
  std::vector<int> rows;
  const int count = value.rows();
  for (int r = 0; r < count; ++r) {
    if (!whole && count > shown_rows_most && r == rows_at_each_end) r = count - rows_at_each_end;
    rows.push_back(r);
  }
  return rows;
}

std::string cell(const Value &value, int r, int c) {
  return value.is_strings() ? quote_string(value.string_at(r, c))
                            : format_real(value.real_at(r, c));
}

}  // namespace

void write_body(std::ostream &out, const Value &value, bool whole) {
  if (value.empty()) {
    out << (value.is_strings() ? "  [] (string)\n" : "  []\n");
    return;
  }
  const int cols = value.cols();
  const std::vector<int> rows = rows_shown(value, whole);
  // Columns as wide as their widest cell among the rows shown.
  std::vector<std::size_t> column_width(static_cast<std::size_t>(cols), 0);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i % 256 == 0) stop_if_interrupted();  // a large matrix takes a while to measure
    for (int c = 0; c < cols; ++c)
      column_width[c] = std::max(column_width[c], shown_width(cell(value, rows[i], c)));
  }
  std::string line;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = rows[i];
    if (i > 0 && r != rows[i - 1] + 1) {
      out << format(_("  ... %d rows not shown ...\n"), r - rows[i - 1] - 1);
    }
    line = "  ";
    for (int c = 0; c < cols; ++c) {
      const std::string text = cell(value, r, c);
      const std::string padding(column_width[c] - shown_width(text), ' ');
      if (c > 0) line += "  ";
      // Numbers line up on the right, text on the left; the last column gets no trailing blanks.
      if (value.is_strings()) {
        line += text;
        if (c + 1 < cols) line += padding;
      } else {
        line += padding;
        line += text;
      }
    }
    line += '\n';
    // Ctrl-C stops a long display between its lines; so does a failed write.
    if (i % 64 == 63) stop_if_interrupted();
    out << line;
    if (out.fail()) return;
  }
}

std::string format_body(const Value &value) {
  std::ostringstream out;
  write_body(out, value, true);
  return out.str();
}

void write_named(std::ostream &out, std::string_view name, const Value &value) {
  out << name << "  =";
  if (value.rows() > shown_rows_most) {
    const std::string whole(name);
    out << "  "
        << format(_("(%s; disp(%s) shows every row)"), describe(value).c_str(), whole.c_str());
  }
  out << '\n';
  write_body(out, value, false);
}

std::string format_named(std::string_view name, const Value &value) {
  std::ostringstream out;
  write_named(out, name, value);
  return out.str();
}

}  // namespace vorel
