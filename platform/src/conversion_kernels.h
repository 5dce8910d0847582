#pragma once

// The inner loops of the conversions, behind one table of function pointers so that vector
// versions can stand beside the plain ones. Each kernel trusts its caller: lengths are checked
// and buffers sized before it runs.

#include <cstddef>

#include <wincompat/win_types.h>

namespace wincompat {

struct conversion_kernels {
  // Writes one unit per byte of in, looked up in a 256-entry table.
  void (*decode_single_byte)(const unsigned char *in, size_t length, const WCHAR *table,
                             WCHAR *out);
  // Number of UTF-8 bytes that length units of in encode to.
  size_t (*utf16_to_utf8_size)(const WCHAR *in, size_t length);
  // Encodes length units of in into out, which holds at least the size above; returns the
  // number of bytes written.
  size_t (*utf16_to_utf8_encode)(const WCHAR *in, size_t length, char *out);
};

// The kernels this process uses.
const conversion_kernels &active_conversion_kernels();

// The plain byte- and unit-at-a-time kernels that every other version must agree with.
void decode_single_byte_scalar(const unsigned char *in, size_t length, const WCHAR *table,
                               WCHAR *out);
size_t utf16_to_utf8_size_scalar(const WCHAR *in, size_t length);
size_t utf16_to_utf8_encode_scalar(const WCHAR *in, size_t length, char *out);

}  // namespace wincompat
