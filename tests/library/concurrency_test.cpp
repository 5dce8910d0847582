// Both conversions from many threads at once, while another thread switches the active code
// page back and forth: every result is whole and right, decoded through one page or the other,
// never a mixture.

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <marlet/marlet.h>
#include <vorel/heap.h>
#include <vorel/localization.h>
#include <wincompat/codepage.h>

namespace {

std::string repeated(const std::string &piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

TEST(Concurrency, ConversionsStayExactWhileTheCodePageChanges) {
  // Short and long, so that both the plain steps and the vector blocks run.
  const std::vector<int> sizes = {1, 40};
  struct LatinCase {
    std::string in, as_1252, as_1251;
  };
  std::vector<LatinCase> latin_cases;
  std::vector<std::pair<std::string, std::string>> utf8_cases;
  for (const int n : sizes) {
    // E9 and 80 are é and € in 1252, й and Ђ in 1251.
    latin_cases.push_back({repeated("caf\xE9 \x80 ", n), repeated("caf\xC3\xA9 \xE2\x82\xAC ", n),
                           repeated("caf\xD0\xB9 \xD0\x82 ", n)});
    utf8_cases.emplace_back(repeated("cr\xC3\xA8me \xE2\x82\xAC ", n), repeated("cr\xE8me  ", n));
  }
  ASSERT_EQ(wincompat_set_active_code_page(1252), 1);

  constexpr int workers = 16;
  // A latch, not a spin: under valgrind, which runs one thread at a time, spinning threads
  // would starve the others.
  std::latch start(workers + 1);
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0};
  std::thread switcher([&] {
    start.arrive_and_wait();
    for (int i = 0; !stop.load(); ++i) {
      if (wincompat_set_active_code_page(i % 2 == 0 ? 1251 : 1252) != 1) wrong.fetch_add(1);
    }
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < workers; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < 300; ++i) {
        const LatinCase &l = latin_cases[(t + i) % latin_cases.size()];
        char *utf8 = latintoutf(l.in.c_str());
        if (utf8 == nullptr || (l.as_1252 != utf8 && l.as_1251 != utf8)) wrong.fetch_add(1);
        VOREL_FREE(utf8);
        const auto &[in, want] = utf8_cases[(t + i) % utf8_cases.size()];
        char *latin = utftolatin(in.c_str());
        if (latin == nullptr || want != latin) wrong.fetch_add(1);
        VOREL_FREE(latin);
        if (IsValidUTF8(in.c_str()) == 0 || IsValidUTF8(l.in.c_str()) != 0) wrong.fetch_add(1);
      }
    });
  }
  for (std::thread &thread : threads) thread.join();
  stop.store(true);
  switcher.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(wincompat_set_active_code_page(1252), 1);
}

}  // namespace
