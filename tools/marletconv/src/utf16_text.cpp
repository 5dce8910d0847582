/*
 * Converts between UTF-16 bytes and UTF-8. The decoder is fed one input in successive blocks:
 * bytes are joined into units and units into characters, and whatever a block's end splits waits
 * in byte_ and high_ for the next call, until the call with last set flushes both. The encoder
 * keeps no state, so each call needs whole characters, and mark belongs to the first call alone.
 */
#include "utf16_text.h"

#include <marlet_common/utf8_bytes.h>
#include <marlet_common/utf8_character.h>

namespace marletconv {

namespace {

using marlet_utf8::put_utf8;

constexpr char not_a_character = '\xFF';

char *put_unit(char16_t unit, bool big_endian, char *out) {
  const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
  *out++ = big_endian ? high : low;
  *out++ = big_endian ? low : high;
  return out;
}

}  // namespace

Utf16Decoder::Utf16Decoder(program_support::Encoding::Kind kind)
    : big_endian_(kind == program_support::Encoding::Kind::utf16be),
      mark_allowed_(kind == program_support::Encoding::Kind::utf16) {}

std::size_t Utf16Decoder::decode(const unsigned char *in, std::size_t n, bool last, char *out) {
  char *const start = out;
  std::size_t i = 0;
  for (;;) {
    unsigned char pair[2];
    // A byte left over from the last block comes first; if this block is empty it goes on waiting.
    if (has_byte_) {
      if (i == n) break;
      pair[0] = byte_;
      pair[1] = in[i++];
      has_byte_ = false;
    } else if (i + 2 <= n) {
      pair[0] = in[i];
      pair[1] = in[i + 1];
      i += 2;
    } else {
      if (i < n) {
        has_byte_ = true;
        byte_ = in[i++];
      }
      break;
    }
    const char16_t unit =
        static_cast<char16_t>(big_endian_ ? pair[0] << 8 | pair[1] : pair[1] << 8 | pair[0]);
    // Cleared whatever the first unit is, so a later U+FEFF stays a character. FE FF read as
    // little-endian gives 0xFFFE, which shows that the order must be switched.
    if (mark_allowed_) {
      mark_allowed_ = false;
      if (unit == 0xFEFF) continue;
      if (unit == 0xFFFE) {
        big_endian_ = true;
        continue;
      }
    }
    // A first half without its second gives 0xFF, then the unit itself is judged below: D83D 0041
    // becomes FF 41.
    if (high_ != 0) {
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x3D << 10 | 0x200 = 0xF600, plus 0x10000 is
        // U+1F600.
        out = put_utf8(0x10000 + ((high_ - 0xD800u) << 10 | (unit - 0xDC00u)), out);
        high_ = 0;
        continue;
      }
      *out++ = not_a_character;
      high_ = 0;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF)
      high_ = unit;
    else if (unit >= 0xDC00 && unit <= 0xDFFF)
      *out++ = not_a_character;
    else
      out = put_utf8(unit, out);
  }
  if (last) {
    // The pending half was read before the odd byte, and each gets its own 0xFF.
    if (high_ != 0) *out++ = not_a_character;
    if (has_byte_) *out++ = not_a_character;
    high_ = 0;
    has_byte_ = false;
  }
  return static_cast<std::size_t>(out - start);
}

char *encode_utf16(const unsigned char *utf8, std::size_t n, bool big_endian, bool mark,
                   char *out) {
  if (mark) out = put_unit(0xFEFF, big_endian, out);
  for (std::size_t i = 0; i < n;) {
    const unsigned char lead = utf8[i];
    if (lead < 0x80) {
      out = put_unit(lead, big_endian, out);
      ++i;
      continue;
    }
    const marlet_utf8::character c = marlet_utf8::read_character(utf8 + i, n - i);
    i += c.length;
    if (!c.well_formed) continue;  // never so: the conversion writes only whole characters
    if (c.code_point < 0x10000) {
      out = put_unit(static_cast<char16_t>(c.code_point), big_endian, out);
    } else {
      // The decoder's sum backwards: U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and
      // lower ten 0x200 give DE00.
      const char32_t v = c.code_point - 0x10000;
      out = put_unit(static_cast<char16_t>(0xD800 + (v >> 10)), big_endian, out);
      out = put_unit(static_cast<char16_t>(0xDC00 + (v & 0x3FF)), big_endian, out);
    }
  }
  return out;
}

}  // namespace marletconv
