#pragma once

// Byte-to-UTF-16 tables of the single-byte Windows code pages.

#include <array>

#include <wincompat/win_types.h>

namespace wincompat {

inline constexpr int single_byte_table_size = 256;

// Windows-1252, our own constant table.
extern const std::array<WCHAR, single_byte_table_size> cp1252_table;

// The table of a single-byte page (874, 1250 to 1258), built on first use; null for any other
// page, or when the C library cannot decode it. The table lives as long as the process.
const WCHAR *single_byte_table(UINT code_page);

// Builds the table of a page from the C library's iconv: each byte decoded alone, and a byte
// that iconv leaves undefined mapped to the unit of its own value. Returns a block from malloc,
// or null when iconv does not know the page or memory runs out.
WCHAR *build_table_from_iconv(const char *iconv_name);

}  // namespace wincompat
