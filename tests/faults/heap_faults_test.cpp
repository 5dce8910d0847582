// Failures injected into the host allocator: the nth matching request fails once, a file filter
// fails every request from that file, and requests made inside the host library (strdup_windows)
// pass through the injection as those of any module do.

#include <gtest/gtest.h>

#include <vorel/heap.h>
#include <vorel/heap_diagnostics.h>
#include <vorel/strdup_windows.h>

#include <tracked_heap.h>

#include "heap_faults.h"

namespace {

// Nothing injected left armed, nothing left live.
class HeapFaults : public TrackedHeap {};

TEST_F(HeapFaults, NthRequestFailsOnceAndOnlyIt) {
  vorel_heap_fail_nth(2, nullptr);
  void *first = VOREL_ALLOC(8);
  void *second = VOREL_ALLOC(8);
  void *third = VOREL_ALLOC(8);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(third, nullptr);
  VOREL_FREE(first);
  VOREL_FREE(third);
}

TEST_F(HeapFaults, FileFilterCountsOnlyMatchingRequests) {
  // Requests from this file do not count towards a filter naming another file.
  vorel_heap_fail_nth(1, "strdup_windows");
  void *mine = VOREL_ALLOC(8);
  EXPECT_NE(mine, nullptr);
  EXPECT_EQ(strdup_windows("x"), nullptr);
  char *copy = strdup_windows("x");
  EXPECT_NE(copy, nullptr);
  VOREL_FREE(copy);
  VOREL_FREE(mine);

  vorel_heap_fail_file("heap_faults_test");
  EXPECT_EQ(VOREL_ALLOC(1), nullptr);
  EXPECT_EQ(VOREL_ALLOC(1), nullptr);
  vorel_heap_fail_file(nullptr);
  void *again = VOREL_ALLOC(1);
  EXPECT_NE(again, nullptr);
  VOREL_FREE(again);
}

TEST_F(HeapFaults, CountsEveryRequestAndEachInjectedFailure) {
  const unsigned long requests = vorel_heap_requests();
  const unsigned long injected = vorel_heap_injected_failures();
  vorel_heap_fail_nth(1, "strdup_windows");
  EXPECT_EQ(strdup_windows("x"), nullptr);
  char *copy = strdup_windows("x");
  ASSERT_NE(copy, nullptr);
  VOREL_FREE(copy);
  EXPECT_EQ(vorel_heap_requests() - requests, 2u);
  EXPECT_EQ(vorel_heap_injected_failures() - injected, 1u);
}

}  // namespace
