// The vorel program's tuning of the C library's allocator, in a process of its own since the
// setting is process-wide: a large host block released and asked for again is served from
// memory already faulted in, not mapped afresh.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

#include <vorel/heap.h>

#include "allocator_tuning.h"

namespace {

long minor_page_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// A large string converted again and again must not be mapped and faulted in afresh each time.
TEST(AllocatorTuning, LargeBlocksAreReusedNotMappedAfresh) {
#ifdef MARLET_SANITIZED
  GTEST_SKIP() << "the sanitizer's own allocator serves every request";
#endif
  const char *preload = std::getenv("LD_PRELOAD");
  if (preload != nullptr && std::strstr(preload, "vgpreload") != nullptr) {
    GTEST_SKIP() << "valgrind's own allocator serves every request";
  }
  vorel::keep_released_memory();
  const size_t size = (64u << 20) + 1;
  for (int round = 0; round < 2; ++round) {
    const long before = minor_page_faults();
    char *block = static_cast<char *>(VOREL_ALLOC(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, size);
    VOREL_FREE(block);
    if (round == 1) {
      EXPECT_LT(minor_page_faults() - before, 256) << "pages faulted in again";
    }
  }
}

}  // namespace
