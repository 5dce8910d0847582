// Several threads using a page for the first time at once all see the same, correct table.

#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include <wincompat/codepage.h>

#include "codepage_test_support.h"

namespace {

using wincompat_test::all_bytes;
using wincompat_test::single_byte_pages;
using wincompat_test::windows_units;

TEST(FirstUse, ConcurrentFirstUseOfAPageGivesIdenticalTables) {
  constexpr int thread_count = 8;
  const std::string bytes = all_bytes();
  for (const auto &page : single_byte_pages) {
    SCOPED_TRACE(page.code_page);
    std::latch start(thread_count);
    std::vector<std::vector<WCHAR>> results(thread_count, std::vector<WCHAR>(256));
    std::vector<int> counts(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
      threads.emplace_back([&, t] {
        start.arrive_and_wait();
        // Half the threads reach the table by selecting the page, half by naming it.
        if (t % 2 == 1) wincompat_set_active_code_page(page.code_page);
        counts[t] =
            MultiByteToWideChar(page.code_page, 0, bytes.data(), 256, results[t].data(), 256);
      });
    }
    for (auto &thread : threads) thread.join();
    for (int t = 0; t < thread_count; ++t) {
      EXPECT_EQ(counts[t], 256);
      EXPECT_EQ(results[t], results[0]) << "thread " << t;
    }
    EXPECT_EQ(results[0], windows_units(page.code_page));
  }
}

}  // namespace
