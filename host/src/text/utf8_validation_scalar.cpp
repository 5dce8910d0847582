#include "utf8_validation.h"

namespace vorel_text {
namespace {

bool is_continuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

}  // namespace

bool utf8_valid_scalar(const unsigned char *p) {
  for (;;) {
    const unsigned char b = *p;
    if (b == 0) return true;
    if (b < 0x80) {
      ++p;
      continue;
    }
    // The second byte's allowed range depends on the lead: this is what excludes overlong
    // forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
    unsigned char low = 0x80, high = 0xBF;
    int length;
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (p[1] < low || p[1] > high) return false;  // also stops at the terminating zero
    for (int i = 2; i < length; ++i) {
      if (!is_continuation(p[i])) return false;
    }
    p += length;
  }
}

}  // namespace vorel_text
