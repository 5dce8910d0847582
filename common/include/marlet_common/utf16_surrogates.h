#pragma once

// UTF-16's surrogates, for every plain decoder and encoder of the project: which units they
// are, the code point a pair stands for, and the pair that stands for a code point past U+FFFF.

namespace marlet_utf16 {

constexpr bool is_high_surrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool is_low_surrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

constexpr bool is_surrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDFFF;
}

// The code point of a high surrogate followed by a low one.
constexpr char32_t pair_value(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// The two units of code point c, from U+10000 to U+10FFFF.
constexpr char16_t high_surrogate_of(char32_t c) {
  return static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
}

constexpr char16_t low_surrogate_of(char32_t c) {
  return static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
}

}  // namespace marlet_utf16
