/*
 * Turns UTF-16 units into bytes of one page: ASCII passes straight through, other units are found
 * by binary search among the page's sorted pairs, and the default byte stands in for a miss.
 */
#include "single_byte_encoding.h"

#include <algorithm>
#include <utility>

#include <marlet_common/utf16_surrogates.h>

namespace wincompat {

namespace {

int byte_on(const code_page_tables &page, WCHAR unit) {
  if (unit < 0x80) return unit;
  // Byte 0 sorts before any byte paired with this unit, so the search lands on the unit's own
  // entry if there is one.
  const auto found = std::lower_bound(page.encoding.begin(), page.encoding.end(),
                                      std::pair<WCHAR, unsigned char>{unit, 0});
  return found != page.encoding.end() && found->first == unit ? found->second : -1;
}

}  // namespace

std::size_t encode_single_byte(const code_page_tables &page, const WCHAR *wide, std::size_t count,
                               char *text, char default_byte, bool &used_default) {
  used_default = false;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const WCHAR unit = wide[i];
    int byte = unit < 0x80 ? unit : byte_on(page, unit);
    if (byte < 0) {
      byte = static_cast<unsigned char>(default_byte);
      used_default = true;
      // A surrogate pair is one character, which the page lacks.
      if (marlet_utf16::is_high_surrogate(unit) && i + 1 < count &&
          marlet_utf16::is_low_surrogate(wide[i + 1]))
        ++i;
    }
    // A null text still counts: 0x41, 0xD83D, 0xDE00 give 2 bytes.
    if (text != nullptr) text[bytes] = static_cast<char>(byte);
    ++bytes;
  }
  return bytes;
}

}  // namespace wincompat
