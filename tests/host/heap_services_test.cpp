// The host allocator and text services that the library relies on.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include <vorel/heap.h>
#include <vorel/heap_diagnostics.h>
#include <vorel/strdup_windows.h>
#include <vorel/string_array.h>

#include <tracked_heap.h>

namespace {

TEST_F(TrackedHeap, ZeroByteRequestsGetDistinctBlocks) {
  // Each zero-byte request must yield a block of its own that can be released, so null can keep
  // meaning failure.
  void *a = VOREL_ALLOC(0);
  void *b = VOREL_ALLOC(0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  VOREL_FREE(a);
  VOREL_FREE(b);
}

TEST_F(TrackedHeap, LeakReportNamesFileAndLineOfEachLiveBlock) {
  // The allocation must stay on the line right after this one, since the expected report is built
  // from that number.
  const int line = __LINE__ + 1;
  void *block = VOREL_ALLOC(24);
  const std::string report = live_report();
  EXPECT_NE(report.find("heap_services_test.cpp:" + std::to_string(line) + ": 24 bytes"),
            std::string::npos)
      << report;
  EXPECT_EQ(vorel_heap_live_bytes(), 24u);
  VOREL_FREE(block);
  // Without a stream nothing is written and only the returned count is checked.
  EXPECT_EQ(vorel_heap_report_leaks(nullptr), 0u);
}

// A module may be unloaded before the report is made: the report must not read its strings.
TEST_F(TrackedHeap, LeakReportKeepsItsOwnCopyOfTheFileName) {
  std::string file = "unloaded_module.cpp";
  void *block = MyHeapAlloc(3, file.c_str(), 7);
  // Overwrites the characters at the same length, so a report that had kept only the pointer would
  // print x's in place of the name.
  file.assign(file.size(), 'x');
  EXPECT_NE(live_report().find("unloaded_module.cpp:7: 3 bytes"), std::string::npos)
      << live_report();
  VOREL_FREE(block);
}

TEST_F(TrackedHeap, StrdupCopiesIntoAHostBlock) {
  char *copy = strdup_windows("caf\xE9");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "caf\xE9");
  // Four characters and the terminator make 5 bytes; \xE9 is a single byte and must be copied
  // unchanged.
  EXPECT_EQ(vorel_heap_live_bytes(), 5u);
  VOREL_FREE(copy);
  EXPECT_EQ(strdup_windows(nullptr), nullptr);
}

TEST_F(TrackedHeap, FreeArrayOfStringReleasesTheFirstNAndTheArray) {
  char **array = static_cast<char **>(VOREL_ALLOC(3 * sizeof(char *)));
  ASSERT_NE(array, nullptr);
  array[0] = strdup_windows("a");
  array[1] = strdup_windows("b");
  array[2] = reinterpret_cast<char *>(0x1);  // never read: only the first two are released
  // Three blocks go here: the two strings and the array itself.
  freeArrayOfString(array, 2);
  EXPECT_EQ(vorel_heap_live_blocks(), 0u);

  char **empty = static_cast<char **>(VOREL_ALLOC(0));
  // A zero-byte array is still a real block to be released, even with no strings in it; a null
  // array must be accepted as well.
  freeArrayOfString(empty, 0);
  freeArrayOfString(nullptr, 0);
}

TEST_F(TrackedHeap, SafeFromManyThreadsAtOnce) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 5000; ++i) {
        char *copy = strdup_windows("thread");
        // Sizes run from 0 to 63, so zero-byte requests are mixed in with the others.
        void *block = VOREL_ALLOC(static_cast<size_t>(i % 64));
        VOREL_FREE(copy);
        VOREL_FREE(block);
      }
    });
  }
  for (auto &thread : threads) thread.join();
  // Read only after every thread has been joined, when each block has been released; an update
  // lost between threads would leave the count off zero.
  EXPECT_EQ(vorel_heap_live_blocks(), 0u);
}

}  // namespace
