#include "page_reference.h"

#include <latin_reference.h>

namespace reference {

namespace {

// The well-formed character at in[at]: its length, with its code point in c; 0 when malformed.
// Read by Unicode's table of well-formed sequences: the length that the lead's top bits
// announce, continuation bytes after it, the shortest form, no surrogate, nothing past U+10FFFF.
size_t character_at(const std::string &in, size_t at, char32_t &c) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(in[at + k]); };
  const unsigned char lead = byte(0);
  size_t length;
  if (lead < 0x80) {
    length = 1, c = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > in.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    c = c << 6 | (byte(k) & 0x3F);
  }
  static constexpr char32_t shortest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < shortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

void PageModel::index() {
  byte_of.assign(0x10000, -1);
  for (int b = 255; b >= 0; --b) {
    if (character[b] && *character[b] < 0x10000) byte_of[*character[b]] = static_cast<short>(b);
  }
}

PageStretch utf8_to_page(const std::string &in, size_t from, const PageModel &page) {
  PageStretch result{0, ""};
  result.output.reserve(in.size() - from);
  for (size_t at = from; at < in.size(); at = from + result.read) {
    char32_t c = 0;
    const size_t length = character_at(in, at, c);
    if (length == 0 || c >= 0x10000 || page.byte_of[c] < 0) break;
    result.output += static_cast<char>(page.byte_of[c]);
    result.read += length;
  }
  return result;
}

size_t utf8_skipped_at(const std::string &in, size_t at) {
  char32_t c = 0;
  const size_t length = character_at(in, at, c);
  return length != 0 ? length : 1;
}

PageStretch page_to_utf8(const std::string &in, size_t from, const PageModel &page) {
  PageStretch result{0, ""};
  for (; from + result.read < in.size(); ++result.read) {
    const auto &c = page.character[static_cast<unsigned char>(in[from + result.read])];
    if (!c) break;
    result.output += encode_utf8(*c);
  }
  return result;
}

}  // namespace reference
