#include "code_page_tables.h"

namespace wincompat {
namespace {

// Bytes 0x80 to 0x9F. The five that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) decode to the C1 control of the same value, as Windows decodes them.
constexpr WCHAR cp1252_high_controls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Every other byte is the code point of its own value (ASCII and ISO-8859-1's A0 to FF).
constexpr single_byte_table make_cp1252() {
  single_byte_table table{};
  for (int byte = 0; byte < single_byte_table_size; ++byte) {
    table.units[byte] =
        byte >= 0x80 && byte <= 0x9F ? cp1252_high_controls[byte - 0x80] : static_cast<WCHAR>(byte);
  }
  describe_units(table);
  return table;
}

static_assert(make_cp1252().ascii_is_identity);

}  // namespace

// Computed by the compiler: constant data, nothing runs at load time.
constinit const single_byte_table cp1252_table = make_cp1252();

}  // namespace wincompat
