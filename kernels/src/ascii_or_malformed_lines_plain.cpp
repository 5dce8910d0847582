#include <marlet_common/utf8_character.h>
#include <marlet_kernels/kernels.h>

namespace marlet_kernels {

size_t ascii_or_malformed_lines_span_plain(const uint8_t *in, size_t length) {
  size_t line = 0;    // where the line being read starts
  bool told = false;  // its first byte from 80 up has been read, and begins no character
  for (size_t i = 0; i < length; ++i) {
    const uint8_t b = in[i];
    if (b == '\n') {
      line = i + 1;
      told = false;
    } else if (b == 0) {
      return line;
    } else if (b >= 0x80 && !told) {
      if (marlet_utf8::read_character(in + i, length - i).well_formed) return line;
      told = true;
    }
  }
  return length;
}

}  // namespace marlet_kernels
