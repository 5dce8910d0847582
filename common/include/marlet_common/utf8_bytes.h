#pragma once

// UTF-8's byte classes as Unicode defines well-formed UTF-8, once for every plain decoder of the
// project: ASCII, continuation bytes, and what each lead byte asks of the bytes after it; and
// the plain encoder of one code point. One whole character is read by utf8_character.h.
// (utftolatin's own rule, which also reads five- and six-byte forms in order to drop them, is
// the library's.)

namespace marlet_utf8 {

constexpr bool is_ascii(unsigned char b) {
  return b < 0x80;
}

constexpr bool is_continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// What a lead byte asks of the bytes after it: how many continuation bytes follow (-1: the byte
// never begins a character: a continuation byte, C0, C1, F5 to FF), and the range allowed for
// the first of them, which rules out overlong forms, surrogates and values past U+10FFFF.
struct lead_rule {
  int continuations;
  unsigned char first_low, first_high;
};

constexpr lead_rule rule_for(unsigned char lead) {
  if (lead < 0x80) return {0, 0, 0};
  if (lead >= 0xC2 && lead <= 0xDF) return {1, 0x80, 0xBF};
  if (lead == 0xE0) return {2, 0xA0, 0xBF};
  if (lead == 0xED) return {2, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {2, 0x80, 0xBF};
  if (lead == 0xF0) return {3, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {3, 0x80, 0xBF};
  if (lead == 0xF4) return {3, 0x80, 0x8F};
  return {-1, 0, 0};
}

// The bits of its code point that a lead byte with continuations continuation bytes holds.
constexpr unsigned lead_bits(unsigned char lead, int continuations) {
  return lead & (0x3Fu >> continuations);
}

// Writes code point c (at most U+10FFFF) as UTF-8 at out (char or unsigned char), in one to
// four bytes; returns the end.
template <typename Byte>
constexpr Byte *put_utf8(char32_t c, Byte *out) {
  static_assert(sizeof(Byte) == 1, "UTF-8 is written as bytes");
  if (c < 0x80) {
    *out++ = static_cast<Byte>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<Byte>(0xC0 | c >> 6);
    *out++ = static_cast<Byte>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<Byte>(0xE0 | c >> 12);
    *out++ = static_cast<Byte>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<Byte>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<Byte>(0xF0 | c >> 18);
    *out++ = static_cast<Byte>(0x80 | (c >> 12 & 0x3F));
    *out++ = static_cast<Byte>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<Byte>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace marlet_utf8
