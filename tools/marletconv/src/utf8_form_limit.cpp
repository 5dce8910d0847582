#include "utf8_form_limit.h"

#include <climits>

#include <wincompat/codepage.h>

namespace marletconv {

bool utf8_form_too_long(const unsigned char *text, std::size_t n) {
  // Bytes of UTF-8 besides the terminating zero, which the platform counts with them.
  constexpr std::size_t largest = INT_MAX - 1;
  if (n > largest) return true;  // every byte gives at least one
  // What each byte from 80 up adds beyond its own byte, from the page's own decoding of them.
  char high[128];
  WCHAR units[128];
  for (int i = 0; i < 128; ++i) high[i] = static_cast<char>(0x80 + i);
  if (MultiByteToWideChar(CP_ACP, 0, high, 128, units, 128) != 128) return false;
  unsigned char extra[256] = {};
  for (int i = 0; i < 128; ++i) extra[0x80 + i] = units[i] < 0x80 ? 0 : units[i] < 0x800 ? 1 : 2;
  // Counted a block at a time, stopping once the limit is passed.
  constexpr std::size_t block = std::size_t{1} << 16;
  std::size_t size = n;
  for (std::size_t i = 0; i < n && size <= largest;) {
    const std::size_t end = n - i < block ? n : i + block;
    for (; i < end; ++i) size += extra[text[i]];
  }
  return size > largest;
}

}  // namespace marletconv
