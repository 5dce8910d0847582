// The host's heap serves small blocks from one allocator and large ones from the C library's:
// each block, of any size, made and released on any thread, with the records on or off, must go
// back where it came from (a block given to the wrong one ends the process).

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

#include <vorel/heap.h>
#include <vorel/heap_diagnostics.h>

namespace {

// Around the largest small block (256 KiB), and past the huge-page size (4 MiB).
constexpr size_t sizes[] = {
    0, 1, 24, 4096, (256 << 10) - 1, 256 << 10, (256 << 10) + 1, 1 << 20, (4 << 20) + 3};

class HeapBlockSources : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override { vorel_heap_set_tracking(GetParam() ? 1 : 0); }
  void TearDown() override { vorel_heap_set_tracking(0); }
};

TEST_P(HeapBlockSources, EverySizeIsWholeAndGoesBack) {
  for (int round = 0; round < 3; ++round) {
    std::vector<unsigned char *> blocks;
    for (const size_t size : sizes) {
      auto *block = static_cast<unsigned char *>(VOREL_ALLOC(size));
      ASSERT_NE(block, nullptr) << size;
      std::memset(block, static_cast<int>(size & 0xFF), size);
      blocks.push_back(block);
    }
    // Each block still holds its own bytes: no two overlap.
    for (size_t k = 0; k < blocks.size(); ++k) {
      for (size_t i = 0; i < sizes[k]; i += 4093)
        ASSERT_EQ(blocks[k][i], static_cast<unsigned char>(sizes[k] & 0xFF)) << sizes[k];
    }
    if (GetParam()) {
      EXPECT_EQ(vorel_heap_live_blocks(), blocks.size());
    }
    // Released in the other order than made.
    for (size_t k = blocks.size(); k-- > 0;) VOREL_FREE(blocks[k]);
    if (GetParam()) {
      EXPECT_EQ(vorel_heap_live_blocks(), 0u);
    }
  }
}

// A command's blocks may be made on one thread and released on another.
TEST_P(HeapBlockSources, BlocksMadeOnOneThreadAreReleasedOnAnother) {
  constexpr int count = 20000;
  std::vector<void *> blocks(count);
  std::thread maker([&] {
    for (int i = 0; i < count; ++i) {
      // Mostly small blocks, and now and then one for the C library's allocator.
      blocks[i] = VOREL_ALLOC(i % 500 == 0 ? (256 << 10) + 1 : sizes[i % 4]);
      if (blocks[i] != nullptr) std::memset(blocks[i], 1, 1);
    }
  });
  maker.join();
  for (void *block : blocks) ASSERT_NE(block, nullptr);
  std::thread releaser([&] {
    for (void *block : blocks) VOREL_FREE(block);
  });
  releaser.join();
  if (GetParam()) {
    EXPECT_EQ(vorel_heap_live_blocks(), 0u);
  }
  // The heap serves this thread as before.
  void *again = VOREL_ALLOC(40);
  ASSERT_NE(again, nullptr);
  VOREL_FREE(again);
}

INSTANTIATE_TEST_SUITE_P(Records, HeapBlockSources, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &records) {
                           return records.param ? "tracked" : "untracked";
                         });

}  // namespace
