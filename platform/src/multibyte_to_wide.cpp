#include <climits>
#include <cstring>

#include <marlet_kernels/kernels.h>
#include <wincompat/codepage.h>

#include "code_page_tables.h"
#include "utf8_to_utf16.h"

namespace {

// Writes units into wide when they fit; the Windows result either way.
int finish(size_t units, int wide_size) {
  if (units > INT_MAX) return 0;
  if (wide_size != 0 && units > static_cast<size_t>(wide_size)) return 0;
  return static_cast<int>(units);
}

}  // namespace

extern "C" int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int length,
                                   LPWSTR wide, int wide_size) noexcept {
  using namespace wincompat;
  if (flags != 0 || text == nullptr || length == 0 || length < -1 || wide_size < 0 ||
      (wide_size > 0 && wide == nullptr)) {
    return 0;
  }
  const auto *bytes = reinterpret_cast<const unsigned char *>(text);
  const size_t byte_count = length == -1 ? std::strlen(text) + 1 : static_cast<size_t>(length);

  if (code_page == CP_UTF8) {
    const int units = finish(utf8_to_utf16(bytes, byte_count, nullptr), wide_size);
    if (units != 0 && wide_size != 0) utf8_to_utf16(bytes, byte_count, wide);
    return units;
  }

  const single_byte_table *table = nullptr;
  if (code_page == CP_ACP) {
    table = active_single_byte_table();
  } else if (const code_page_tables *page = find_code_page_tables(code_page)) {
    table = &page->decoding;
  }
  if (table == nullptr) return 0;
  const int units = finish(byte_count, wide_size);  // one unit per byte: no pass to count them
  if (units != 0 && wide_size != 0) {
    // Every page maps ASCII to itself, as the vector decoder needs (asserted where the tables
    // are made).
    marlet_kernels::decode_single_byte(bytes, byte_count, *table, wide);
  }
  return units;
}
