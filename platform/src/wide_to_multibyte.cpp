#include <climits>

#include <wincompat/codepage.h>

#include "conversion_kernels.h"

extern "C" int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int length,
                                   LPSTR text, int size, LPCSTR default_char,
                                   LPBOOL used_default) noexcept {
  using namespace wincompat;
  // UTF-8 is the only target; like Windows, it takes no default character.
  if (code_page != CP_UTF8 || flags != 0 || default_char != nullptr || used_default != nullptr ||
      wide == nullptr || length == 0 || length < -1 || size < 0 || (size > 0 && text == nullptr)) {
    return 0;
  }
  const conversion_kernels &kernels = active_conversion_kernels();
  // Length -1: the zero unit is found and the units through it sized in one pass.
  const utf16_measure input =
      length == -1 ? kernels.utf16_to_utf8_measure(wide)
                   : utf16_measure{static_cast<size_t>(length),
                                   kernels.utf16_to_utf8_size(wide, static_cast<size_t>(length))};
  if (input.bytes > INT_MAX) return 0;
  if (size == 0) return static_cast<int>(input.bytes);
  if (input.bytes > static_cast<size_t>(size)) return 0;  // nothing is written then
  kernels.utf16_to_utf8_encode(wide, input.units, text);
  return static_cast<int>(input.bytes);
}
