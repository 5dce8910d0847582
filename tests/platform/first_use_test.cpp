// The layer chooses its conversion kernels (one set for both directions) on the process's first
// conversion; the pages' tables are constants. Several threads making their first conversions at
// once, both ways, all get the right results; under ThreadSanitizer this also shows that the
// choice is free of data races.

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <latin_reference.h>
#include <wincompat/codepage.h>

#include "codepage_test_support.h"

namespace {

using wincompat_test::all_bytes;
using wincompat_test::single_byte_pages;
using wincompat_test::windows_units;

// What a thread got: per page, the units of all 256 bytes and their UTF-8.
struct Converted {
  std::vector<std::vector<WCHAR>> units;
  std::vector<std::string> utf8;
};

TEST(FirstUse, ThreadsRacingOnTheFirstConversionsAllConvertRight) {
  constexpr int thread_count = 8;
  const std::string bytes = all_bytes();
  std::latch start(thread_count);
  std::vector<Converted> results(thread_count);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      // Each thread starts on another page; the first call of any of them chooses the kernels.
      for (std::size_t k = 0; k < single_byte_pages.size(); ++k) {
        const auto &page =
            single_byte_pages[(k + static_cast<std::size_t>(t)) % single_byte_pages.size()];
        std::vector<WCHAR> units(256);
        units.resize(static_cast<std::size_t>(
            MultiByteToWideChar(page.code_page, 0, bytes.data(), 256, units.data(), 256)));
        std::string utf8(256 * 3, '\0');
        utf8.resize(static_cast<std::size_t>(
            WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()),
                                utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr)));
        results[t].units.push_back(units);
        results[t].utf8.push_back(utf8);
      }
    });
  }
  for (auto &thread : threads) thread.join();
  for (int t = 0; t < thread_count; ++t) {
    ASSERT_EQ(results[t].units.size(), single_byte_pages.size());
    for (std::size_t k = 0; k < single_byte_pages.size(); ++k) {
      const auto &page =
          single_byte_pages[(k + static_cast<std::size_t>(t)) % single_byte_pages.size()];
      SCOPED_TRACE(testing::Message() << "thread " << t << ", page " << page.code_page);
      const std::vector<WCHAR> expected = windows_units(page.code_page);
      std::string expected_utf8;
      for (const WCHAR unit : expected) expected_utf8 += reference::encode_utf8(unit);
      EXPECT_EQ(results[t].units[k], expected);
      EXPECT_EQ(results[t].utf8[k], expected_utf8);
    }
  }
}

}  // namespace
