#pragma once

// UTF-16 in bytes of either order, to and from the UTF-8 that the exact conversion works in.

#include <cstddef>

#include <encoding_names.h>

namespace marletconv {

// Decodes one input's UTF-16 to UTF-8 a block at a time, carrying an odd byte and the first
// half of a pair from one block to the next. UTF-16 alone takes a byte-order mark at the start
// for the order, and little-endian without one, as glibc's iconv does; UTF-16LE and UTF-16BE
// keep one as the character it is.
class Utf16Decoder {
 public:
  explicit Utf16Decoder(program_support::Encoding::Kind kind);

  // Decodes n bytes into out, which has room for 3 * (n + 2) / 2 + 4 bytes; at the end (last),
  // what is left over is ill-formed. A unit that is not part of a character (an unpaired
  // surrogate, an odd last byte) is written as the byte 0xFF, which no UTF-8 holds, so that the
  // conversion after this tells of it. Hands back the bytes written.
  std::size_t decode(const unsigned char *in, std::size_t n, bool last, char *out);

 private:
  bool big_endian_;
  bool mark_allowed_;  // the next unit is the first, and may be a byte-order mark
  bool has_byte_ = false;
  unsigned char byte_ = 0;
  char16_t high_ = 0;  // the first half of a pair, or 0
};

// The room that encode_utf16 needs for n bytes of UTF-8: two bytes each, and a mark.
inline std::size_t utf16_room(std::size_t n) {
  return 2 * n + 2;
}

// Encodes well-formed UTF-8 as UTF-16 in the order given, with a byte-order mark first when
// mark is set; hands back the end of what it wrote.
char *encode_utf16(const unsigned char *utf8, std::size_t n, bool big_endian, bool mark, char *out);

}  // namespace marletconv
