#include <climits>

#include <marlet_kernels/kernels.h>
#include <marlet_kernels/utf16_to_utf8_step.h>
#include <wincompat/codepage.h>

#include "single_byte_encoding.h"

namespace {

// Up to this many units, plain steps beat the vector kernels, whose setting up costs more.
constexpr size_t short_units = 32;

// Into a single-byte page: one byte a character, default_char's first byte ('?' without one)
// for a character the page lacks. There is no best fit: a character becomes its own byte or the
// default, never a look-alike.
int encode_into_page(UINT code_page, LPCWSTR wide, int length, LPSTR text, int size,
                     LPCSTR default_char, LPBOOL used_default) {
  size_t count = static_cast<size_t>(length);
  if (length == -1) {
    count = 0;
    while (wide[count] != 0) ++count;
    ++count;  // the zero unit, which becomes the zero byte
  }
  const char default_byte = default_char != nullptr ? *default_char : '?';
  bool used = false;
  const size_t bytes =
      wincompat::encode_single_byte(code_page, wide, count, nullptr, default_byte, used);
  if (bytes > INT_MAX) return 0;
  if (size != 0) {
    if (bytes > static_cast<size_t>(size)) return 0;  // nothing is written then
    wincompat::encode_single_byte(code_page, wide, count, text, default_byte, used);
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
    const UINT page = code_page == CP_ACP ? GetACP() : code_page;
    if ((flags & ~DWORD{WC_NO_BEST_FIT_CHARS}) != 0 || !wincompat::is_single_byte_page(page))
      return 0;
    return encode_into_page(page, wide, length, text, size, default_char, used_default);
  }
  // Like Windows, UTF-8 takes no default character.
  if (flags != 0 || default_char != nullptr || used_default != nullptr) return 0;
  auto *out = reinterpret_cast<unsigned char *>(text);
  utf16_measure input{};
  if (length == -1) {
    // The zero unit is found and the units through it sized, and written when there is room,
    // in one pass: a short string in plain steps, which cost less than a vector kernel's
    // setting up; a long one's kernels go on from where the steps stopped. (A buffer too small
    // may then keep the start of the string, as on Windows.)
    size_t units = 0, bytes = 0;
    const prefix_end end = size == 0 ? utf8_size_prefix(wide, short_units, units, bytes)
                                     : utf8_encode_prefix(wide, short_units, out,
                                                          static_cast<size_t>(size), units, bytes);
    if (end == prefix_end::too_small) return 0;
    if (end == prefix_end::zero) return static_cast<int>(bytes);
    if (end == prefix_end::limit) {
      if (size == 0) {
        const utf16_measure rest = utf16_to_utf8_measure(wide + units);
        return rest.bytes > size_t{INT_MAX} - bytes ? 0 : static_cast<int>(bytes + rest.bytes);
      }
      // Measured while it is written, in one pass (size is an int: so are the bytes that fit).
      const utf16_encoding rest = utf16_to_utf8_encode_to_zero(wide + units, text + bytes,
                                                               static_cast<size_t>(size) - bytes);
      return rest.fits ? static_cast<int>(bytes + rest.taken.bytes) : 0;
    }
    // A surrogate among the first units: written by the kernel from the start (its steps pair
    // them), or sized by steps, then the kernel.
    if (size != 0) {
      const utf16_encoding all =
          utf16_to_utf8_encode_to_zero(wide, text, static_cast<size_t>(size));
      return all.fits ? static_cast<int>(all.taken.bytes) : 0;
    }
    size_t i = 0;
    bytes = 0;
    if (utf8_size_steps_to_zero(wide, short_units, i, bytes)) {
      input = {i, bytes};
    } else {
      const utf16_measure rest = utf16_to_utf8_measure(wide + i);
      input = {i + rest.units, bytes + rest.bytes};
    }
  } else {
    input = {static_cast<size_t>(length), utf16_to_utf8_size(wide, static_cast<size_t>(length))};
  }
  if (input.bytes > INT_MAX) return 0;
  if (size == 0) return static_cast<int>(input.bytes);
  if (input.bytes > static_cast<size_t>(size)) return 0;  // nothing is written then
  if (input.units < short_units) {
    utf16_to_utf8_encode_plain(wide, input.units, text);
  } else {
    utf16_to_utf8_encode(wide, input.units, text);
  }
  return static_cast<int>(input.bytes);
}
