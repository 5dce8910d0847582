#pragma once

// Byte-to-UTF-16 tables of the single-byte Windows code pages.

#include <wincompat/win_types.h>

namespace wincompat {

inline constexpr int single_byte_table_size = 256;

// True when bytes 0 to 0x7F decode to the units of their own value.
constexpr bool maps_ascii_to_itself(const WCHAR *units) {
  for (int byte = 0; byte < 0x80; ++byte) {
    if (units[byte] != byte) return false;
  }
  return true;
}

struct single_byte_table {
  WCHAR units[single_byte_table_size];  // the unit of each byte
  // The vector decoders widen runs of ASCII bytes without looking them up, which only a page that
  // maps ASCII to itself allows. Every Windows page does; each table is checked all the same.
  bool ascii_is_identity;
};

// Windows-1252, our own constant table.
extern const single_byte_table cp1252_table;

// The table of a single-byte page (874, 1250 to 1258), built on first use; null for any other
// page, or when the C library cannot decode it. The table lives as long as the process.
const single_byte_table *find_single_byte_table(UINT code_page);

// Builds the table of a page from the C library's iconv: each byte decoded alone, and a byte
// that iconv leaves undefined mapped to the unit of its own value. Returns a block from malloc,
// or null when iconv does not know the page or memory runs out.
single_byte_table *build_table_from_iconv(const char *iconv_name);

}  // namespace wincompat
