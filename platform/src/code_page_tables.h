#pragma once

// The single-byte Windows code pages (874, 1250 to 1258), one entry each: the table its bytes
// decode by, and the way back.

#include <array>
#include <utility>

#include <marlet_kernels/kernels.h>
#include <wincompat/win_types.h>

namespace wincompat {

using marlet_kernels::single_byte_table;

struct code_page_tables {
  UINT code_page;
  single_byte_table decoding;
  // The units of bytes 0x80 to 0xFF, sorted, each with its byte: searched in seven steps.
  std::array<std::pair<WCHAR, unsigned char>, 128> encoding;
};

// The tables of a single-byte Windows page, constant data decoded as Windows decodes it; null
// for any other page.
const code_page_tables *find_code_page_tables(UINT code_page);

// The decoding table of the active code page (GetACP's).
const single_byte_table *active_single_byte_table() noexcept;

}  // namespace wincompat
