/*
 * Splits a code point into UTF-16 units by division and turns units back into UTF-8 in one forward
 * pass, with encode_utf8 writing the bytes.
 */
#include "utf16_reference.h"

#include "latin_reference.h"

namespace reference {

std::vector<uint16_t> encode_utf16(char32_t c) {
  if (c < 0x10000) return {static_cast<uint16_t>(c)};
  // U+1F600 leaves 0xF600: divided by 0x400 that is 0x3D, giving 0xD83D, and the remainder 0x200
  // gives 0xDE00.
  const char32_t above = c - 0x10000;
  return {static_cast<uint16_t>(0xD800 + above / 0x400),
          static_cast<uint16_t>(0xDC00 + above % 0x400)};
}

std::string utf16_to_utf8(const uint16_t *in, size_t length) {
  const auto is_high = [](uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
  const auto is_low = [](uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    // The bound is tested before in[i + 1] is read, so a high surrogate in last place falls to the
    // next branch.
    if (is_high(in[i]) && i + 1 < length && is_low(in[i + 1])) {
      out += encode_utf8(0x10000 + (char32_t{in[i]} - 0xD800) * 0x400 + (in[i + 1] - 0xDC00));
      // Passes over the low half, which would otherwise be written again as U+FFFD.
      ++i;
    } else if (is_high(in[i]) || is_low(in[i])) {
      out += encode_utf8(0xFFFD);
    } else {
      out += encode_utf8(in[i]);
    }
  }
  return out;
}

std::string utf16_to_utf8(const std::vector<uint16_t> &in) {
  return utf16_to_utf8(in.data(), in.size());
}

}  // namespace reference
