#pragma once

// Byte-to-UTF-16 tables of the single-byte Windows code pages.

#include <marlet_kernels/kernels.h>
#include <wincompat/win_types.h>

namespace wincompat {

using marlet_kernels::single_byte_table;
using marlet_kernels::single_byte_table_size;

// True when bytes 0 to 0x7F decode to the units of their own value.
constexpr bool maps_ascii_to_itself(const WCHAR *units) {
  for (int byte = 0; byte < 0x80; ++byte) {
    if (units[byte] != byte) return false;
  }
  return true;
}

// Sets the fields that describe the units of table.
constexpr void describe_units(single_byte_table &table) {
  table.ascii_is_identity = maps_ascii_to_itself(table.units);
  for (int byte = 0; byte < single_byte_table_size; ++byte) {
    if (table.units[byte] == byte) {
      table.keeps_value[byte / 8] =
          static_cast<unsigned char>(table.keeps_value[byte / 8] | 1 << byte % 8);
    }
  }
}

// The table of a single-byte Windows page (874, 1250 to 1258), constant data decoded as Windows
// decodes it; null for any other page.
const single_byte_table *find_single_byte_table(UINT code_page);

// The table of the active code page (GetACP's).
const single_byte_table *active_single_byte_table() noexcept;

}  // namespace wincompat
