#include <atomic>

#include <wincompat/codepage.h>

#include "code_page_tables.h"

namespace {

constinit std::atomic<UINT> active_code_page{1252};
// The active page's table, so that a conversion from CP_ACP need not look for it; null until a
// page is set, for 1252, found on first use (nothing may run at load time).
constinit std::atomic<const wincompat::single_byte_table *> active_table{nullptr};

}  // namespace

extern "C" {

UINT GetACP(void) noexcept {
  return active_code_page.load(std::memory_order_acquire);
}

int wincompat_set_active_code_page(UINT code_page) noexcept {
  // Only a page with a table of its own can be made active.
  const wincompat::code_page_tables *page = wincompat::find_code_page_tables(code_page);
  if (page == nullptr) return 0;
  // The table first: each is read on its own, and a reader may meet either page, never a mix.
  active_table.store(&page->decoding, std::memory_order_release);
  active_code_page.store(code_page, std::memory_order_release);
  return 1;
}

}  // extern "C"

namespace wincompat {

const single_byte_table *active_single_byte_table() noexcept {
  const single_byte_table *table = active_table.load(std::memory_order_acquire);
  return table != nullptr ? table : &find_code_page_tables(1252)->decoding;
}

}  // namespace wincompat
