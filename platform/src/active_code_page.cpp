#include <atomic>

#include <wincompat/codepage.h>

#include "code_page_tables.h"

namespace {

constinit std::atomic<UINT> active_code_page{1252};

}  // namespace

extern "C" {

UINT GetACP(void) noexcept {
  return active_code_page.load(std::memory_order_acquire);
}

int wincompat_set_active_code_page(UINT code_page) noexcept {
  // Only a page with a table of its own can be made active.
  if (wincompat::find_single_byte_table(code_page) == nullptr) return 0;
  active_code_page.store(code_page, std::memory_order_release);
  return 1;
}

}  // extern "C"
