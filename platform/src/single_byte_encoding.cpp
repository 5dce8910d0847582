#include "single_byte_encoding.h"

#include <algorithm>
#include <array>
#include <utility>

#include <marlet_common/utf16_surrogates.h>

#include "windows_high_bytes.h"

namespace wincompat {

namespace {

constexpr int page_count = sizeof windows_pages / sizeof windows_pages[0];

// The units of a page's bytes 0x80 to 0xFF, sorted, each with its byte: searched in seven steps.
struct reverse_page {
  UINT code_page;
  std::array<std::pair<WCHAR, unsigned char>, 128> units;
};

constexpr std::array<reverse_page, page_count> make_reverse_pages() {
  std::array<reverse_page, page_count> pages{};
  for (int index = 0; index < page_count; ++index) {
    pages[index].code_page = windows_pages[index].code_page;
    for (int i = 0; i < 128; ++i)
      pages[index].units[i] = {windows_pages[index].units[i], static_cast<unsigned char>(0x80 + i)};
    std::sort(pages[index].units.begin(), pages[index].units.end());
  }
  return pages;
}

// Constant data, as the decoding tables are: nothing runs at load time or on first use.
constexpr std::array<reverse_page, page_count> reverse_pages = make_reverse_pages();

// Two bytes decoding to one unit would make the way back ambiguous; no page has any, nor a high
// byte decoding to ASCII.
constexpr bool every_unit_has_one_byte() {
  for (const reverse_page &page : reverse_pages) {
    for (int i = 0; i < 128; ++i) {
      if (page.units[i].first < 0x80) return false;
      if (i > 0 && page.units[i].first == page.units[i - 1].first) return false;
    }
  }
  return true;
}
static_assert(every_unit_has_one_byte(), "a page's bytes must decode to distinct units");

const reverse_page *find_reverse_page(UINT code_page) {
  for (const reverse_page &page : reverse_pages) {
    if (page.code_page == code_page) return &page;
  }
  return nullptr;
}

int byte_on(const reverse_page &page, WCHAR unit) {
  if (unit < 0x80) return unit;
  const auto found = std::lower_bound(page.units.begin(), page.units.end(),
                                      std::pair<WCHAR, unsigned char>{unit, 0});
  return found != page.units.end() && found->first == unit ? found->second : -1;
}

}  // namespace

bool is_single_byte_page(UINT code_page) {
  return find_reverse_page(code_page) != nullptr;
}

std::size_t encode_single_byte(UINT code_page, const WCHAR *wide, std::size_t count, char *text,
                               char default_byte, bool &used_default) {
  const reverse_page *page = find_reverse_page(code_page);
  used_default = false;
  if (page == nullptr) return 0;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const WCHAR unit = wide[i];
    int byte = unit < 0x80 ? unit : byte_on(*page, unit);
    if (byte < 0) {
      byte = static_cast<unsigned char>(default_byte);
      used_default = true;
      // A surrogate pair is one character, which the page lacks.
      if (marlet_utf16::is_high_surrogate(unit) && i + 1 < count &&
          marlet_utf16::is_low_surrogate(wide[i + 1]))
        ++i;
    }
    if (text != nullptr) text[bytes] = static_cast<char>(byte);
    ++bytes;
  }
  return bytes;
}

}  // namespace wincompat
