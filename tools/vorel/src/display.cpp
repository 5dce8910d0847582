#include "display.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorel {

namespace {

// Length of the well-formed UTF-8 sequence at text[i] (no overlong forms, no surrogates,
// nothing above U+10FFFF) and its code point, or 0 when the byte there starts none.
std::size_t decode_utf8(std::string_view text, std::size_t i, char32_t &code_point) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - i < length) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  char32_t cp = lead & (0xFF >> (length + 1));
  for (std::size_t k = 1; k < length; ++k) cp = (cp << 6) | (byte(i + k) & 0x3F);
  code_point = cp;
  return length;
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

// Characters that a terminal shows for escaped text, which is printable UTF-8 by construction.
std::size_t shown_width(std::string_view escaped) {
  std::size_t width = 0;
  for (unsigned char byte : escaped)
    if ((byte & 0xC0) != 0x80) ++width;
  return width;
}

}  // namespace

std::string escape_bytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t cp = 0;
    const std::size_t length = decode_utf8(text, i, cp);
    if (length == 0) {
      append_hex_escape(out, static_cast<unsigned char>(text[i]));
      i += 1;
      continue;
    }
    if (cp == '\\') {
      out += "\\\\";
    } else if (is_printable(cp)) {
      out.append(text.substr(i, length));
    } else {
      for (std::size_t k = 0; k < length; ++k)
        append_hex_escape(out, static_cast<unsigned char>(text[i + k]));
    }
    i += length;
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

std::string format_body(const Value &value) {
  if (value.empty()) return value.is_strings() ? "  [] (string)\n" : "  []\n";
  const int rows = value.rows(), cols = value.cols();
  std::vector<std::string> cells(value.count());
  std::vector<std::size_t> widths(value.count());
  std::vector<std::size_t> column_width(static_cast<std::size_t>(cols), 0);
  for (int c = 0; c < cols; ++c) {
    for (int r = 0; r < rows; ++r) {
      const std::size_t k = static_cast<std::size_t>(c) * rows + r;
      cells[k] = value.is_strings() ? quote_string(value.string_at(r, c))
                                    : format_real(value.real_at(r, c));
      widths[k] = shown_width(cells[k]);
      if (widths[k] > column_width[c]) column_width[c] = widths[k];
    }
  }
  std::string out;
  for (int r = 0; r < rows; ++r) {
    out += "  ";
    for (int c = 0; c < cols; ++c) {
      const std::size_t k = static_cast<std::size_t>(c) * rows + r;
      const std::string padding(column_width[c] - widths[k], ' ');
      if (c > 0) out += "  ";
      // Numbers line up on the right, text on the left; the last column gets no trailing blanks.
      if (value.is_strings()) {
        out += cells[k];
        if (c + 1 < cols) out += padding;
      } else {
        out += padding;
        out += cells[k];
      }
    }
    out += '\n';
  }
  return out;
}

std::string format_named(std::string_view name, const Value &value) {
  std::string out(name);
  out += "  =\n";
  out += format_body(value);
  return out;
}

}  // namespace vorel
