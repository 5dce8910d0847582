#pragma once

// The largest line that latintoutf can convert. The platform's conversions count bytes and
// units in int, so a result whose UTF-8 form with its terminating zero passes INT_MAX bytes
// (2 GiB) cannot be made, and latintoutf hands the text back unchanged instead.

#include <cstddef>

namespace marletconv {

// Whether the UTF-8 form of text (n bytes, no zero byte, not valid UTF-8) in the active code
// page would pass the largest that latintoutf can make: INT_MAX - 1 bytes. Each byte is counted by
// what its character takes in UTF-8 (one to three bytes), so a line that fits is never called too
// long. False when the code page's characters cannot be learnt.
bool utf8_form_too_long(const unsigned char *text, std::size_t n);

}  // namespace marletconv
