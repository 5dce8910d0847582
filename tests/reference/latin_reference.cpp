/*
 * Converts text between UTF-8 and single-byte encodings, and tells the two apart. The direction to
 * single bytes has its own lenient decoder, which drops what it cannot represent. The other
 * direction and the line scan rest on one strict check of a single character: text that passes it
 * throughout is returned unchanged, and other text is encoded again byte by byte. No state is kept
 * between calls.
 */
#include "latin_reference.h"

#include <algorithm>

namespace reference {

// Gives nullopt, and sets copied_at, only when a character would begin with 80 to BF, FE or FF.
// Broken or longer sequences are dropped and decoding goes on.
std::optional<std::string> utf8_to_latin(const std::string &in, size_t *copied_at) {
  std::string out;
  size_t i = 0;
  while (i < in.size()) {
    const unsigned char lead = static_cast<unsigned char>(in[i++]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      continue;
    }
    int continuations;
    if (lead >= 0xC0 && lead <= 0xDF) {
      continuations = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      continuations = 2;
    } else if (lead >= 0xF0 && lead <= 0xF7) {
      continuations = 3;
    } else if (lead >= 0xF8 && lead <= 0xFB) {
      continuations = 4;
    } else if (lead >= 0xFC && lead <= 0xFD) {
      continuations = 5;
    } else {
      // a continuation byte, FE or FF where a character begins
      if (copied_at != nullptr) *copied_at = i - 1;
      return std::nullopt;
    }
    // Take continuation bytes; the first byte that is not one is swallowed and ends the
    // sequence. Longer sequences never yield a character, whatever they hold.
    bool complete = true;
    // The mask suits two-byte leads only; for longer sequences value is never used.
    unsigned value = lead & 0x1Fu;
    for (int k = 0; k < continuations; ++k) {
      if (i == in.size()) {
        complete = false;
        break;
      }
      const unsigned char c = static_cast<unsigned char>(in[i++]);
      if ((c & 0xC0) != 0x80) {
        complete = false;
        break;
      }
      value = (value << 6) | (c & 0x3Fu);
    }
    // C3 A9 gives 3 << 6 | 0x29 = 0xE9. Overlong forms, below 0x80, are dropped; above 0xFF only
    // the low byte is kept, so C4 80 (0x100) yields a zero byte.
    if (complete && continuations == 1 && value >= 0x80) out += static_cast<char>(value & 0xFF);
  }
  return out;
}

// Returns the character's length in bytes, or 0 if it is malformed. The caller must keep at below
// in.size(), and use c only when the result is not 0.
size_t well_formed_character_at(const std::string &in, size_t at, char32_t &c) {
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
  // Indexed by length, the least value that needs that many bytes: C0 80 decodes to 0, below 0x80,
  // and is refused as overlong.
  static constexpr char32_t shortest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < shortest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return length;
}

bool valid_utf8(const std::string &in) {
  char32_t c = 0;
  for (size_t at = 0; at < in.size();) {
    const size_t length = well_formed_character_at(in, at, c);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// Returns the offset of the first line that holds a NUL or whose first non-ASCII byte begins a
// well-formed character, or text.size() if there is none.
size_t first_line_latin_or_zero(const std::string &text) {
  for (size_t line = 0; line < text.size();) {
    const size_t end = std::min(text.find('\n', line), text.size());
    if (text.find('\0', line) < end) return line;
    for (size_t i = line; i < end; ++i) {
      if (static_cast<unsigned char>(text[i]) < 0x80) continue;
      char32_t c = 0;
      if (well_formed_character_at(text, i, c) != 0) return line;
      // Only the first non-ASCII byte decides for its line.
      break;
    }
    line = end + 1;
  }
  return text.size();
}

char32_t cp1252_to_unicode(unsigned char b) {
  // Bytes 81, 8D, 8F, 90 and 9D map to themselves.
  static constexpr char32_t high[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  return b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char32_t{b};
}

std::string encode_utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// One malformed byte makes every byte count as a character of its own: C3 A9 FF becomes C3 83 C2
// A9 C3 BF.
std::string latin_to_utf8_cp1252(const std::string &in) {
  if (valid_utf8(in)) return in;
  std::string out;
  for (char b : in) out += encode_utf8(cp1252_to_unicode(static_cast<unsigned char>(b)));
  return out;
}

// high holds the characters for bytes 80 to FF, so E9 is looked up at index 105.
std::string latin_to_utf8(const std::string &in, const char32_t (&high)[128]) {
  if (valid_utf8(in)) return in;
  std::string out;
  for (char c : in) {
    const auto b = static_cast<unsigned char>(c);
    out += encode_utf8(b < 0x80 ? char32_t{b} : high[b - 0x80]);
  }
  return out;
}

}  // namespace reference
