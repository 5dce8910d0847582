#include <cstdlib>
#include <cstring>

#include <vorel/heap.h>

#include "heap_state.h"

namespace vorel_heap {
namespace {

constexpr unsigned char uninitialised_pattern = 0xA5;

void *allocate_tracked(heap_state &s, size_t size, const char *file, int line) {
  void *block = std::malloc(size != 0 ? size : 1);
  if (block == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.tracking) {
    const char *name = s.file_names.insert(file != nullptr ? file : "?").first->c_str();
    s.live[block] = block_record{size, name, line};
    // A fixed pattern instead of whatever malloc left, so that a caller relying on the
    // contents shows the same fault on every run.
    std::memset(block, uninitialised_pattern, size);
  }
  return block;
}

}  // namespace
}  // namespace vorel_heap

void *MyHeapAlloc(size_t size, const char *file, int line) {
  vorel_heap::heap_state &s = vorel_heap::state();
  if (s.tracking_on.load(std::memory_order_acquire)) {
    return vorel_heap::allocate_tracked(s, size, file, line);
  }
  // A zero-byte request still gets a block of its own, distinct from every other.
  return std::malloc(size != 0 ? size : 1);
}

void MyHeapFree(void *block, const char *, int) {
  if (block == nullptr) return;
  vorel_heap::heap_state &s = vorel_heap::state();
  if (s.tracking_on.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.tracking) s.live.erase(block);
  }
  std::free(block);
}
