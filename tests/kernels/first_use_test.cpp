// The first calls of utftolatin and IsValidUTF8 in a process, made from many threads at once:
// each thread chooses the kernel or finds it chosen, and every result is right. A program of its
// own, so that nothing has called either function before.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <marlet/marlet.h>
#include <vorel/heap.h>
#include <vorel/localization.h>

namespace {

TEST(FirstUse, ManyThreadsAtOnceAllGetTheRightResults) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "caf\xC3\xA9 cr\xC3\xA8me, ";
  std::string latin;
  for (int i = 0; i < 200; ++i) latin += "caf\xE9 cr\xE8me, ";

  std::atomic<bool> go{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) {
      }
      for (int i = 0; i < 50; ++i) {
        if ((t + i) % 2 == 0) {
          char *result = utftolatin(text.c_str());
          if (result == nullptr || latin != result) wrong.fetch_add(1);
          VOREL_FREE(result);
        } else if (IsValidUTF8(text.c_str()) == 0 || IsValidUTF8("\xC3\xA9\xA9") != 0) {
          wrong.fetch_add(1);
        }
      }
    });
  }
  go.store(true);
  for (std::thread &thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
