#include <marlet_kernels/kernels.h>

namespace marlet_kernels {
namespace {

bool is_continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

bool utf8_valid_plain(const unsigned char *in, size_t length) {
  size_t i = 0;
  while (i < length) {
    const unsigned char b = in[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    // The second byte's allowed range depends on the lead: this is what excludes overlong
    // forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
    unsigned char low = 0x80, high = 0xBF;
    size_t sequence;
    if (b >= 0xC2 && b <= 0xDF) {
      sequence = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      sequence = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      sequence = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (length - i < sequence) return false;  // cut short by the end
    if (in[i + 1] < low || in[i + 1] > high) return false;
    for (size_t k = 2; k < sequence; ++k) {
      if (!is_continuation(in[i + k])) return false;
    }
    i += sequence;
  }
  return true;
}

bool utf8_valid_c_string_plain(const unsigned char *text) {
  return utf8_valid_in_pieces(text, utf8_valid_plain);
}

}  // namespace marlet_kernels
