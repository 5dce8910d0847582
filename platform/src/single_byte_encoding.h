#pragma once

// UTF-16 into a single-byte Windows page: the way back from the page's decoding table.

#include <cstddef>

#include <wincompat/win_types.h>

#include "code_page_tables.h"

namespace wincompat {

// The bytes of count units (a surrogate pair is one character, so one byte) on page, the
// page's own or default for each character it lacks (each byte's unit encodes back to that byte,
// those of bytes the page leaves undefined included); true in used_default when one was. Writes
// into text only when it is not null. Returns the number of bytes.
std::size_t encode_single_byte(const code_page_tables &page, const WCHAR *wide, std::size_t count,
                               char *text, char default_byte, bool &used_default);

}  // namespace wincompat
