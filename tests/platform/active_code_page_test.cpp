// Choosing the active ANSI code page, and CP_ACP following it.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include <wincompat/codepage.h>

#include "codepage_test_support.h"

namespace {

using wincompat_test::all_bytes;
using wincompat_test::single_byte_pages;

// Checks that CP_ACP conversions follow the active page, by decoding all 256 byte values and
// comparing the result with that of a page named by number. The active page is shared by the whole
// process, so the fixture sets 1252 again after each test, and the test of the default relies on
// that. The last test switches the page from one thread while four others convert.
std::vector<WCHAR> decode_all_bytes(UINT code_page) {
  const std::string bytes = all_bytes();
  std::vector<WCHAR> units(256);
  EXPECT_EQ(MultiByteToWideChar(code_page, 0, bytes.data(), 256, units.data(), 256), 256);
  return units;
}

class ActiveCodePage : public testing::Test {
 protected:
  void TearDown() override { ASSERT_TRUE(wincompat_set_active_code_page(1252)); }
};

TEST_F(ActiveCodePage, IsWindows1252UnlessChosen) {
  EXPECT_EQ(GetACP(), 1252u);
  // 80 tells the pages apart: it is U+20AC in 1252 but U+0402 in 1251.
  const char euro = '\x80';
  WCHAR unit = 0;
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, &euro, 1, &unit, 1), 1);
  EXPECT_EQ(unit, 0x20AC);
}

TEST_F(ActiveCodePage, CpAcpDecodesThroughTheChosenPage) {
  for (const auto &page : single_byte_pages) {
    SCOPED_TRACE(page.code_page);
    ASSERT_NE(wincompat_set_active_code_page(page.code_page), 0);
    EXPECT_EQ(GetACP(), page.code_page);
    EXPECT_EQ(decode_all_bytes(CP_ACP), decode_all_bytes(page.code_page));
  }
}

TEST_F(ActiveCodePage, UnknownPageFailsAndLeavesTheActiveOneUnchanged) {
  // Not the default, so that a refused call which fell back to 1252 would be noticed.
  ASSERT_NE(wincompat_set_active_code_page(1251), 0);
  // 0 is CP_ACP itself, 65001 is UTF-8, and 1249 and 1259 lie just outside the Windows pages 1250
  // to 1258.
  for (UINT code_page : {0u, 1u, 437u, 932u, 1200u, 1249u, 1259u, 28591u, 65001u, 0xFFFFFFFFu}) {
    EXPECT_EQ(wincompat_set_active_code_page(code_page), 0) << code_page;
    EXPECT_EQ(GetACP(), 1251u) << code_page;
  }
  EXPECT_EQ(decode_all_bytes(CP_ACP), decode_all_bytes(1251));
}

// Each conversion reads the active page once: while another thread switches pages, every
// result is wholly one page's decoding, never a mix.
TEST_F(ActiveCodePage, SwitchingWhileOthersConvertGivesWholeResults) {
  // Both references are decoded by page number before any thread starts, so the switching cannot
  // affect them.
  const std::vector<WCHAR> cp1252 = decode_all_bytes(1252);
  const std::vector<WCHAR> cp1251 = decode_all_bytes(1251);
  const std::string bytes = all_bytes();
  std::atomic<bool> stop{false};
  std::atomic<int> mixed{0};
  std::thread switcher([&] {
    for (int i = 0; i < 20000; ++i) wincompat_set_active_code_page(i % 2 == 0 ? 1251 : 1252);
    // Ends the converters' loops, which have no other exit.
    stop = true;
  });
  std::vector<std::thread> converters;
  for (int t = 0; t < 4; ++t) {
    converters.emplace_back([&] {
      // Each thread writes to its own buffer; the input and both references are shared but only
      // read.
      std::vector<WCHAR> units(256);
      while (!stop) {
        // Comparing whole vectors catches a mixture, because units from both pages match neither
        // reference.
        if (MultiByteToWideChar(CP_ACP, 0, bytes.data(), 256, units.data(), 256) != 256 ||
            (units != cp1252 && units != cp1251)) {
          ++mixed;
        }
      }
    });
  }
  switcher.join();
  for (auto &converter : converters) converter.join();
  EXPECT_EQ(mixed.load(), 0);
}

}  // namespace
