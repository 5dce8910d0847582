#include "page_reference.h"

#include <latin_reference.h>

namespace reference {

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
    const size_t length = well_formed_character_at(in, at, c);
    if (length == 0 || c >= 0x10000 || page.byte_of[c] < 0) break;
    result.output += static_cast<char>(page.byte_of[c]);
    result.read += length;
  }
  return result;
}

size_t utf8_skipped_at(const std::string &in, size_t at) {
  char32_t c = 0;
  const size_t length = well_formed_character_at(in, at, c);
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
