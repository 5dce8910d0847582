/*
 * Sizes and writes UTF-8 for a counted run of UTF-16. The two passes are separate but pair
 * surrogates by the same test, so the size equals the bytes written only while both keep the same
 * rules. A zero unit is ordinary input: length alone ends the loops.
 */
#include "conversion_kernels.h"

namespace wincompat {
namespace {

bool is_high_surrogate(WCHAR unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
bool is_low_surrogate(WCHAR unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// An unpaired surrogate is written as U+FFFD, three bytes like any other unit from U+0800.
size_t unit_size(WCHAR unit) {
  return unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
}

}  // namespace

size_t utf16_to_utf8_size_scalar(const WCHAR *in, size_t length) {
  size_t size = 0;
  for (size_t i = 0; i < length; ++i) {
    // The bound is tested before in[i + 1] is read, so a high surrogate in the last place counts
    // as unpaired.
    if (is_high_surrogate(in[i]) && i + 1 < length && is_low_surrogate(in[i + 1])) {
      size += 4;
      ++i;
    } else {
      size += unit_size(in[i]);
    }
  }
  return size;
}

// Nothing checks the room in out: it must hold the bytes that utf16_to_utf8_size_scalar gives for
// the same input.
size_t utf16_to_utf8_encode_scalar(const WCHAR *in, size_t length, char *out) {
  auto *next = reinterpret_cast<unsigned char *>(out);
  for (size_t i = 0; i < length; ++i) {
    unsigned code_point = in[i];
    if (is_high_surrogate(in[i]) && i + 1 < length && is_low_surrogate(in[i + 1])) {
      // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      code_point = 0x10000 + ((code_point - 0xD800) << 10) + (in[i + 1] - 0xDC00u);
      ++i;
    } else if (is_high_surrogate(in[i]) || is_low_surrogate(in[i])) {
      code_point = 0xFFFD;
    }
    if (code_point < 0x80) {
      *next++ = static_cast<unsigned char>(code_point);
    } else if (code_point < 0x800) {
      *next++ = static_cast<unsigned char>(0xC0 | (code_point >> 6));
      *next++ = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
      *next++ = static_cast<unsigned char>(0xE0 | (code_point >> 12));
      *next++ = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
      *next++ = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
    } else {
      *next++ = static_cast<unsigned char>(0xF0 | (code_point >> 18));
      *next++ = static_cast<unsigned char>(0x80 | ((code_point >> 12) & 0x3F));
      *next++ = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
      *next++ = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
    }
  }
  return static_cast<size_t>(next - reinterpret_cast<unsigned char *>(out));
}

}  // namespace wincompat
