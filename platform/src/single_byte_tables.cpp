#include <atomic>
#include <cstdlib>

#include "code_page_tables.h"

namespace wincompat {
namespace {

struct iconv_page {
  UINT code_page;
  const char *iconv_name;
};

constexpr iconv_page iconv_pages[] = {
    {874, "CP874"},   {1250, "CP1250"}, {1251, "CP1251"}, {1253, "CP1253"}, {1254, "CP1254"},
    {1255, "CP1255"}, {1256, "CP1256"}, {1257, "CP1257"}, {1258, "CP1258"},
};
constexpr int iconv_page_count = sizeof iconv_pages / sizeof iconv_pages[0];

// Each page's table once built; null until its first use.
constinit std::atomic<const single_byte_table *> built_tables[iconv_page_count] = {};

const single_byte_table *table_built_once(int index) {
  std::atomic<const single_byte_table *> &slot = built_tables[index];
  const single_byte_table *table = slot.load(std::memory_order_acquire);
  if (table != nullptr) return table;
  // Threads that meet here first all build the same table; one publishes it, the others drop
  // theirs. A page iconv cannot decode stays unbuilt and is asked again next time.
  single_byte_table *mine = build_table_from_iconv(iconv_pages[index].iconv_name);
  if (mine == nullptr) return nullptr;
  if (slot.compare_exchange_strong(table, mine, std::memory_order_acq_rel,
                                   std::memory_order_acquire)) {
    return mine;
  }
  std::free(mine);
  return table;
}

}  // namespace

const single_byte_table *find_single_byte_table(UINT code_page) {
  if (code_page == 1252) return &cp1252_table;
  for (int index = 0; index < iconv_page_count; ++index) {
    if (iconv_pages[index].code_page == code_page) return table_built_once(index);
  }
  return nullptr;
}

}  // namespace wincompat
