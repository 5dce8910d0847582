#pragma once

// The inner loops of the conversions, behind one table of function pointers so that vector
// versions stand beside the plain ones. Each kernel trusts its caller: lengths are checked and
// buffers sized before it runs.

#include <cstddef>
#include <span>

#include <wincompat/win_types.h>

#include "code_page_tables.h"

namespace wincompat {

// A string of units through its zero unit, measured.
struct utf16_measure {
  size_t units;  // the zero unit included
  size_t bytes;  // of their UTF-8, the zero's byte included
};

struct conversion_kernels {
  const char *name;  // "scalar", "sse2" or "avx2"
  // Writes one unit per byte of in, looked up in table. Every kernel but the plain one requires
  // a table that maps ASCII to itself (ascii_is_identity).
  void (*decode_single_byte)(const unsigned char *in, size_t length, const single_byte_table &table,
                             WCHAR *out);
  // Number of UTF-8 bytes that length units of in encode to.
  size_t (*utf16_to_utf8_size)(const WCHAR *in, size_t length);
  // Finds the zero unit of in and sizes the UTF-8 of the units through it, in one pass. Reads no
  // unit after the zero (the vector versions read whole aligned blocks, which never reach into
  // another page).
  utf16_measure (*utf16_to_utf8_measure)(const WCHAR *in);
  // Encodes length units of in into out, which holds at least the size above (and no more need
  // be writable); returns the number of bytes written.
  size_t (*utf16_to_utf8_encode)(const WCHAR *in, size_t length, char *out);
};

// The kernels this process uses: the best that the processor runs, chosen on first use (the plain
// ones when built with MARLET_FORCE_SCALAR).
const conversion_kernels &active_conversion_kernels();

// Every set this process may use, the plain one first; the last is the active one.
std::span<const conversion_kernels *const> available_conversion_kernels();

// The plain byte- and unit-at-a-time kernels that every other version must agree with.
void decode_single_byte_scalar(const unsigned char *in, size_t length,
                               const single_byte_table &table, WCHAR *out);
size_t utf16_to_utf8_size_scalar(const WCHAR *in, size_t length);
utf16_measure utf16_to_utf8_measure_scalar(const WCHAR *in);
size_t utf16_to_utf8_encode_scalar(const WCHAR *in, size_t length, char *out);

void decode_single_byte_sse2(const unsigned char *in, size_t length, const single_byte_table &table,
                             WCHAR *out);
size_t utf16_to_utf8_size_sse2(const WCHAR *in, size_t length);
utf16_measure utf16_to_utf8_measure_sse2(const WCHAR *in);
size_t utf16_to_utf8_encode_sse2(const WCHAR *in, size_t length, char *out);

// Only for a processor with AVX2, and an operating system that saves its registers.
void decode_single_byte_avx2(const unsigned char *in, size_t length, const single_byte_table &table,
                             WCHAR *out);
size_t utf16_to_utf8_size_avx2(const WCHAR *in, size_t length);
utf16_measure utf16_to_utf8_measure_avx2(const WCHAR *in);
size_t utf16_to_utf8_encode_avx2(const WCHAR *in, size_t length, char *out);

}  // namespace wincompat
