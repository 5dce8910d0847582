#include <marlet_common/utf8_character.h>
#include <marlet_kernels/kernels.h>

namespace marlet_kernels {

bool utf8_valid_plain(const unsigned char *in, size_t length) {
  size_t i = 0;
  while (i < length) {
    if (in[i] < 0x80) {
      ++i;
      continue;
    }
    const marlet_utf8::character c = marlet_utf8::read_character(in + i, length - i);
    if (!c.well_formed) return false;
    i += c.length;
  }
  return true;
}

bool utf8_valid_c_string_plain(const unsigned char *text) {
  return utf8_valid_in_pieces(text, utf8_valid_plain);
}

}  // namespace marlet_kernels
