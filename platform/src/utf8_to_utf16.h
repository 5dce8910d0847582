#pragma once

#include <cstddef>

#include <wincompat/win_types.h>

namespace wincompat {

// Decodes length bytes of UTF-8 into UTF-16, each maximal ill-formed part (an overlong form, a
// surrogate, a value past U+10FFFF, a sequence cut short, a stray byte) becoming one U+FFFD.
// With out null it only counts. Returns the number of units.
size_t utf8_to_utf16(const unsigned char *in, size_t length, WCHAR *out);

}  // namespace wincompat
