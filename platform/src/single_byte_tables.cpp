#include <algorithm>
#include <array>

#include <marlet_common/code_pages.h>

#include "code_page_tables.h"
#include "windows_high_bytes.h"

namespace wincompat {
namespace {

constexpr int page_count = sizeof windows_pages / sizeof windows_pages[0];

// The tables are written from the project's list of pages: one that is out of date fails here.
constexpr bool tables_follow_the_list() {
  if (page_count != static_cast<int>(marlet_common::single_byte_code_pages.size())) return false;
  for (int index = 0; index < page_count; ++index) {
    if (windows_pages[index].code_page != marlet_common::single_byte_code_pages[index])
      return false;
  }
  return true;
}
static_assert(tables_follow_the_list(), "run dev/write-windows-high-bytes.py");

// ASCII below 0x80 on every page, the page's own units above; and the way back, sorted.
constexpr code_page_tables make_tables(const windows_high_bytes &page) {
  code_page_tables tables{};
  tables.code_page = page.code_page;
  for (int byte = 0; byte < marlet_kernels::single_byte_table_size; ++byte) {
    tables.decoding.units[byte] = byte < 0x80 ? static_cast<WCHAR>(byte) : page.units[byte - 0x80];
  }
  marlet_kernels::describe_units(tables.decoding);
  for (int i = 0; i < 128; ++i)
    tables.encoding[i] = {page.units[i], static_cast<unsigned char>(0x80 + i)};
  std::sort(tables.encoding.begin(), tables.encoding.end());
  return tables;
}

constexpr std::array<code_page_tables, page_count> make_pages() {
  std::array<code_page_tables, page_count> pages{};
  for (int index = 0; index < page_count; ++index) pages[index] = make_tables(windows_pages[index]);
  return pages;
}

// Computed by the compiler: constant data, so nothing runs at load time or on a page's first use,
// and the decoding cannot depend on the C library's iconv tables of the machine.
constexpr std::array<code_page_tables, page_count> pages = make_pages();

constexpr bool every_page_maps_ascii_to_itself() {
  for (const code_page_tables &page : pages) {
    if (!page.decoding.ascii_is_identity) return false;
  }
  return true;
}
static_assert(every_page_maps_ascii_to_itself(), "the vector decoders need ASCII to be itself");

// Two bytes decoding to one unit would make the way back ambiguous; no page has any, nor a high
// byte decoding to ASCII.
constexpr bool every_unit_has_one_byte() {
  for (const code_page_tables &page : pages) {
    for (int i = 0; i < 128; ++i) {
      if (page.encoding[i].first < 0x80) return false;
      if (i > 0 && page.encoding[i].first == page.encoding[i - 1].first) return false;
    }
  }
  return true;
}
static_assert(every_unit_has_one_byte(), "a page's bytes must decode to distinct units");

}  // namespace

const code_page_tables *find_code_page_tables(UINT code_page) {
  for (const code_page_tables &page : pages) {
    if (page.code_page == code_page) return &page;
  }
  return nullptr;
}

}  // namespace wincompat
