#include "page_reference.h"

#include <latin_reference.h>

namespace reference {

namespace {

// The bytes that a character's lead announces, by its top bits alone; 0 when none.
size_t announced_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

void page_model::index() {
  byte_of.clear();
  for (int b = 255; b >= 0; --b) {
    if (character[b]) byte_of[*character[b]] = static_cast<unsigned char>(b);
  }
}

page_stretch utf8_to_page(const std::string &in, size_t from, const page_model &page) {
  page_stretch result{0, ""};
  for (size_t at = from; at < in.size(); at = from + result.read) {
    const size_t length = announced_length(static_cast<unsigned char>(in[at]));
    if (length == 0 || at + length > in.size()) break;
    const std::string character = in.substr(at, length);
    // Well-formed as one character: its bytes decode to a character that encodes to them.
    if (!valid_utf8(character)) break;
    char32_t c = static_cast<unsigned char>(character[0]) & (0xFF >> (length + (length > 1)));
    for (size_t k = 1; k < length; ++k)
      c = c << 6 | (static_cast<unsigned char>(character[k]) & 0x3F);
    const auto found = page.byte_of.find(c);
    if (found == page.byte_of.end()) break;
    result.output += static_cast<char>(found->second);
    result.read += length;
  }
  return result;
}

size_t utf8_skipped_at(const std::string &in, size_t at) {
  const size_t length = announced_length(static_cast<unsigned char>(in[at]));
  if (length == 0 || at + length > in.size()) return 1;
  return valid_utf8(in.substr(at, length)) ? length : 1;
}

page_stretch page_to_utf8(const std::string &in, size_t from, const page_model &page) {
  page_stretch result{0, ""};
  for (; from + result.read < in.size(); ++result.read) {
    const auto &c = page.character[static_cast<unsigned char>(in[from + result.read])];
    if (!c) break;
    result.output += encode_utf8(*c);
  }
  return result;
}

}  // namespace reference
