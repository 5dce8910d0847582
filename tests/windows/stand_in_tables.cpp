/*
 * Finds a page's table by linear search and returns it in place, its WCHAR units read as uint16_t.
 */
#include "stand_in_tables.h"

#include <windows_high_bytes.h>

const uint16_t *stand_in_high_bytes(unsigned code_page) {
  static_assert(sizeof(WCHAR) == sizeof(uint16_t));
  for (const wincompat::WindowsHighBytes &page : wincompat::windows_pages) {
    if (page.code_page == code_page) return reinterpret_cast<const uint16_t *>(page.units);
  }
  return nullptr;
}
