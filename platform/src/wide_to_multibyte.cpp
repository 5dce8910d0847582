#include <climits>

#include <marlet_kernels/kernels.h>
#include <wincompat/codepage.h>

#include "single_byte_encoding.h"

namespace {

// Into a single-byte page: one byte a character, default_char's first byte ('?' without one)
// for a character the page lacks. There is no best fit: a character becomes its own byte or the
// default, never a look-alike.
int encode_into_page(const wincompat::code_page_tables &page, LPCWSTR wide, int length, LPSTR text,
                     int size, LPCSTR default_char, LPBOOL used_default) {
  size_t count = static_cast<size_t>(length);
  if (length == -1) {
    count = 0;
    while (wide[count] != 0) ++count;
    ++count;  // the zero unit, which becomes the zero byte
  }
  const char default_byte = default_char != nullptr ? *default_char : '?';
  bool used = false;
  const size_t bytes =
      wincompat::encode_single_byte(page, wide, count, nullptr, default_byte, used);
  if (bytes > INT_MAX) return 0;
  if (size != 0) {
    if (bytes > static_cast<size_t>(size)) return 0;  // nothing is written then
    wincompat::encode_single_byte(page, wide, count, text, default_byte, used);
  }
  if (used_default != nullptr) *used_default = used ? 1 : 0;
  return static_cast<int>(bytes);
}

}  // namespace

extern "C" int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int length,
                                   LPSTR text, int size, LPCSTR default_char,
                                   LPBOOL used_default) noexcept {
  using namespace marlet_kernels;
  if (wide == nullptr || length == 0 || length < -1 || size < 0 || (size > 0 && text == nullptr))
    return 0;
  if (code_page != CP_UTF8) {
    const wincompat::code_page_tables *page =
        wincompat::find_code_page_tables(code_page == CP_ACP ? GetACP() : code_page);
    if ((flags & ~DWORD{WC_NO_BEST_FIT_CHARS}) != 0 || page == nullptr) return 0;
    return encode_into_page(*page, wide, length, text, size, default_char, used_default);
  }
  // Like Windows, UTF-8 takes no default character.
  if (flags != 0 || default_char != nullptr || used_default != nullptr) return 0;
  if (length == -1) {
    // The zero unit is found and the units through it sized, and written when there is room,
    // in one pass. (A buffer too small may then keep the start of the string, as on Windows.)
    if (size != 0) {
      const utf16_encoding written =
          utf16_to_utf8_encode_to_zero(wide, text, static_cast<size_t>(size));
      return written.fits ? static_cast<int>(written.taken.bytes) : 0;
    }
    const utf16_measure measure = utf16_to_utf8_measure(wide);
    return measure.bytes > INT_MAX ? 0 : static_cast<int>(measure.bytes);
  }
  const size_t bytes = utf16_to_utf8_size(wide, static_cast<size_t>(length));
  if (bytes > INT_MAX) return 0;
  if (size == 0) return static_cast<int>(bytes);
  if (bytes > static_cast<size_t>(size)) return 0;  // nothing is written then
  utf16_to_utf8_encode(wide, static_cast<size_t>(length), text);
  return static_cast<int>(bytes);
}
