#pragma once

// The single-byte pages that can be a Windows system's active ANSI code page, and Windows'
// decoding of their bytes as platform/data/windows_mbtable.txt records it, read here on their own.

#include <cstdint>

namespace reference {

inline constexpr unsigned windows_code_pages[] = {874,  1250, 1251, 1252, 1253,
                                                  1254, 1255, 1256, 1257, 1258};

// The code points of bytes 0x80 to 0xFF of a page (bytes below 0x80 are ASCII on every page).
struct page_high_bytes {
  char32_t units[128];
};

// The page's high bytes as the data file gives them; null when the file lacks the page, or does
// not give each of its 128 rows once and in order.
const page_high_bytes *windows_high_bytes(unsigned code_page);

}  // namespace reference
