/*
 * Turns UTF-8 into UTF-16 one character at a time, with counting and writing sharing one loop so
 * that their totals agree.
 */
#include "utf8_to_utf16.h"

#include <marlet_common/utf16_surrogates.h>
#include <marlet_common/utf8_character.h>

namespace wincompat {
namespace {

constexpr WCHAR replacement = 0xFFFD;

}  // namespace

size_t utf8_to_utf16(const unsigned char *in, size_t length, WCHAR *out) {
  size_t units = 0;
  auto emit = [&](WCHAR unit) {
    if (out != nullptr) out[units] = unit;
    ++units;
  };
  for (size_t i = 0; i < length;) {
    // Only c.length moves i, so the loop relies on it being at least 1, for ill-formed input too.
    const marlet_utf8::character c = marlet_utf8::read_character(in + i, length - i);
    i += c.length;
    if (!c.well_formed) {
      emit(replacement);  // the bytes that began well are replaced together
    } else if (c.code_point < 0x10000) {
      emit(static_cast<WCHAR>(c.code_point));
    } else {
      emit(marlet_utf16::high_surrogate_of(c.code_point));
      emit(marlet_utf16::low_surrogate_of(c.code_point));
    }
  }
  return units;
}

}  // namespace wincompat
