// All 1,280 high bytes of the ten pages through the system's own MultiByteToWideChar (Wine's,
// under CTest) against the platform layer's tables, which stand in for it on Linux.

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

#include <windows_pages.h>

#include "stand_in_tables.h"

namespace {

TEST(HighBytes, SystemDecodingEqualsTheStandInTables) {
  int compared = 0;
  for (const unsigned page : reference::windows_code_pages) {
    const uint16_t *units = stand_in_high_bytes(page);
    ASSERT_NE(units, nullptr) << page;
    for (int b = 0x80; b <= 0xFF; ++b) {
      const char byte = static_cast<char>(b);
      WCHAR unit = 0;
      ASSERT_EQ(MultiByteToWideChar(page, 0, &byte, 1, &unit, 1), 1) << page << " byte " << b;
      EXPECT_EQ(unit, units[b - 0x80]) << "code page " << page << ", byte 0x" << std::hex << b;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 1280);
}

}  // namespace
