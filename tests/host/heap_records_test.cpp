// The allocator's diagnostics when their own records cannot grow: no exception leaves the C
// interface, the request fails as exhausted memory and nothing of it stays behind. This program
// replaces operator new, which the host library's containers then call too, so that it can be
// made to fail on demand.

#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <vorel/heap.h>
#include <vorel/heap_diagnostics.h>

#include "heap_faults.h"

namespace {

// A sanitizer's allocator serves malloc, and mallinfo2 then counts nothing; its leak check sees
// to the blocks instead.
#ifdef MARLET_SANITIZED
constexpr bool kMallinfoCounts = false;
#else
constexpr bool kMallinfoCounts = true;
#endif

std::atomic<bool> refuse_new{false};
std::atomic<unsigned long> refused{0};

// Makes every operator new in the process fail while it lives.
class new_refused {
 public:
  new_refused() { refuse_new = true; }
  ~new_refused() { refuse_new = false; }
  new_refused(const new_refused &) = delete;
  new_refused &operator=(const new_refused &) = delete;
};

// The leak report, written while operator new fails.
std::string live_report_without_memory() {
  char *text = nullptr;
  size_t size = 0;
  FILE *out = open_memstream(&text, &size);
  {
    new_refused no_memory;
    vorel_heap_report_leaks(out);
  }
  std::fclose(out);
  std::string report(text, size);
  std::free(text);
  return report;
}

class HeapRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *preload = std::getenv("LD_PRELOAD");
    if (preload != nullptr && std::strstr(preload, "vgpreload") != nullptr) {
      GTEST_SKIP() << "valgrind puts its own operator new in place of this program's";
    }
    vorel_heap_fail_none();
    vorel_heap_set_tracking(1);
  }
  void TearDown() override {
    vorel_heap_fail_none();
    vorel_heap_set_tracking(0);
  }
};

// A block missing from the records would be missing from the leak report too. Each case runs
// out at another step of recording: the block's record, a new name, the copy of a long name.
TEST_F(HeapRecords, RequestThatCannotBeRecordedFailsAndLeavesNothing) {
  struct record_case {
    const char *file;
    bool named_before;
  };
  const record_case cases[] = {
      {"known", true},
      {"unknown", false},
      {"a_file_name_longer_than_a_short_string", false},
  };
  for (const record_case &c : cases) {
    SCOPED_TRACE(c.file);
    void *kept = MyHeapAlloc(8, c.named_before ? c.file : "other", 1);
    ASSERT_NE(kept, nullptr);
    const unsigned long refused_before = refused;
    void *request = nullptr;
    size_t heap_in_use = 0;
    size_t heap_in_use_after = 0;
    {
      new_refused no_memory;
      // The first exception thrown in the process leaves the unwinder's tables behind: measure
      // the second request.
      request = MyHeapAlloc(16, c.file, 2);
      heap_in_use = mallinfo2().uordblks;
      if (request == nullptr) request = MyHeapAlloc(16, c.file, 2);
      heap_in_use_after = mallinfo2().uordblks;
    }
    EXPECT_GT(refused, refused_before) << "the records never asked for memory";
    EXPECT_EQ(request, nullptr);
    EXPECT_EQ(vorel_heap_live_blocks(), 1u);
    EXPECT_EQ(vorel_heap_live_bytes(), 8u);
    if (kMallinfoCounts) {
      EXPECT_EQ(heap_in_use_after, heap_in_use) << "the block that malloc gave was kept";
    }

    // The records still work once memory is back.
    void *later = MyHeapAlloc(4, c.file, 3);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(vorel_heap_live_blocks(), 2u);
    MyHeapFree(later, c.file, 4);
    MyHeapFree(kept, c.file, 5);
    EXPECT_EQ(vorel_heap_live_blocks(), 0u);
  }
}

TEST_F(HeapRecords, ReportIsWrittenWithoutMemoryForACopy) {
  const int line = __LINE__ + 1;
  void *block = VOREL_ALLOC(24);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(live_report_without_memory(),
            "heap_records_test.cpp:" + std::to_string(line) + ": 24 bytes\n");
  VOREL_FREE(block);
}

// A filter too long to keep without memory arms nothing, rather than throwing or failing every
// request.
TEST_F(HeapRecords, FilterThatCannotBeStoredArmsNothing) {
  const std::string filter(64, 'f');
  {
    new_refused no_memory;
    vorel_heap_fail_nth(1, filter.c_str());
    vorel_heap_fail_file(filter.c_str());
  }
  const unsigned long injected = vorel_heap_injected_failures();
  void *block = MyHeapAlloc(1, filter.c_str(), 1);
  EXPECT_NE(block, nullptr);
  EXPECT_EQ(vorel_heap_injected_failures(), injected);
  MyHeapFree(block, filter.c_str(), 2);
}

}  // namespace

// The replacement, for the whole process. Its delete releases with free what its new took with
// malloc; gcc, seeing a delete inlined into a new-expression, would call that a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void *operator new(std::size_t size) {
  if (refuse_new.load(std::memory_order_relaxed)) {
    refused.fetch_add(1, std::memory_order_relaxed);
    throw std::bad_alloc();
  }
  void *block = std::malloc(size != 0 ? size : 1);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void operator delete(void *block) noexcept {
  std::free(block);
}
void operator delete(void *block, std::size_t) noexcept {
  std::free(block);
}
