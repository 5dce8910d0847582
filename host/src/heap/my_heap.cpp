#include <cstring>
#include <exception>
#include <new>

#include <marlet_common/huge_pages.h>
#include <vorel/heap.h>

#include "block_source.h"
#include "heap_state.h"

namespace vorel_heap {
namespace {

constexpr unsigned char uninitialised_pattern = 0xA5;

void *allocate_tracked(HeapState &s, size_t size, const char *file, int line) {
  std::lock_guard<std::mutex> lock(s.mutex);
  void *block = take_block(size != 0 ? size : 1);
  if (block != nullptr && s.tracking) {
    try {
      const char *name = s.file_names.insert(file != nullptr ? file : "?").first->c_str();
      s.live[block] = BlockRecord{size, name, line};
    } catch (const std::bad_alloc &) {
      // A block that the records cannot hold would be missing from the leak report: the
      // request fails as memory exhausted, and the record is left as it was.
      release_block(block);
      return nullptr;
    }
    marlet_common::advise_huge_pages(block, size);  // before the pattern faults the pages in
    // A fixed pattern instead of whatever malloc left, so that a caller relying on the
    // contents shows the same fault on every run.
    std::memset(block, uninitialised_pattern, size);
  }
  return block;
}

}  // namespace
}  // namespace vorel_heap

// Callers are C code and modules: nothing may be thrown through them, so any failure of the
// diagnostics themselves ends as the null of exhausted memory.
void *MyHeapAlloc(size_t size, const char *file, int line) noexcept {
  try {
    vorel_heap::HeapState &s = vorel_heap::state();
    if (s.tracking_on.load(std::memory_order_acquire)) {
      return vorel_heap::allocate_tracked(s, size, file, line);
    }
  } catch (const std::exception &) {
    return nullptr;
  }
  // A zero-byte request still gets a block of its own, distinct from every other.
  void *block = vorel_heap::take_block(size != 0 ? size : 1);
  // A large block is faulted in a huge page at a time, not 4 KiB at a time, when it may be.
  marlet_common::advise_huge_pages(block, size);
  return block;
}

void MyHeapFree(void *block, const char *, int) noexcept {
  if (block == nullptr) return;
  try {
    vorel_heap::HeapState &s = vorel_heap::state();
    if (s.tracking_on.load(std::memory_order_acquire)) {
      std::lock_guard<std::mutex> lock(s.mutex);
      if (s.tracking) s.live.erase(block);
    }
  } catch (const std::exception &) {
    // The record could not be reached; the block is released all the same.
  }
  vorel_heap::release_block(block);
}
