#include <array>

#include "code_page_tables.h"
#include "windows_high_bytes.h"

namespace wincompat {
namespace {

constexpr int page_count = sizeof windows_pages / sizeof windows_pages[0];

// ASCII below 0x80 on every page, the page's own units above.
constexpr single_byte_table make_table(const windows_high_bytes &page) {
  single_byte_table table{};
  for (int byte = 0; byte < single_byte_table_size; ++byte) {
    table.units[byte] = byte < 0x80 ? static_cast<WCHAR>(byte) : page.units[byte - 0x80];
  }
  describe_units(table);
  return table;
}

constexpr std::array<single_byte_table, page_count> make_tables() {
  std::array<single_byte_table, page_count> tables{};
  for (int index = 0; index < page_count; ++index) tables[index] = make_table(windows_pages[index]);
  return tables;
}

// Computed by the compiler: constant data, so nothing runs at load time or on a page's first use,
// and the decoding cannot depend on the C library's iconv tables of the machine.
constexpr std::array<single_byte_table, page_count> tables = make_tables();

constexpr bool every_page_maps_ascii_to_itself() {
  for (const single_byte_table &table : tables) {
    if (!table.ascii_is_identity) return false;
  }
  return true;
}
static_assert(every_page_maps_ascii_to_itself(), "the vector decoders need ASCII to be itself");

}  // namespace

const single_byte_table *find_single_byte_table(UINT code_page) {
  for (int index = 0; index < page_count; ++index) {
    if (windows_pages[index].code_page == code_page) return &tables[index];
  }
  return nullptr;
}

}  // namespace wincompat
