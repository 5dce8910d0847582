#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include <vorel/heap.h>

#include "heap_state.h"

namespace vorel_heap {
namespace {

constexpr unsigned char uninitialised_pattern = 0xA5;

// Decides whether this request fails by injection; the mutex is held.
bool inject_failure(heap_state &s, const char *file) {
  bool fail = false;
  if (s.file_failing && file_matches(file, s.file_filter)) fail = true;
  if (s.fail_countdown != 0 && (!s.nth_filtered || file_matches(file, s.nth_filter))) {
    if (--s.fail_countdown == 0) fail = true;
  }
  if (fail) s.injected.fetch_add(1, std::memory_order_relaxed);
  s.refresh_diagnostics();
  return fail;
}

// On an injected failure, observer receives the hook to call once the lock is released.
void *allocate_with_diagnostics(heap_state &s, size_t size, const char *file, int line,
                                failure_observer &observer) {
  std::lock_guard<std::mutex> lock(s.mutex);
  if (inject_failure(s, file)) {
    observer = s.failure_hook;
    return nullptr;
  }
  void *block = std::malloc(size != 0 ? size : 1);
  if (block != nullptr && s.tracking) {
    try {
      const char *name = s.file_names.insert(file != nullptr ? file : "?").first->c_str();
      s.live[block] = block_record{size, name, line};
    } catch (const std::bad_alloc &) {
      // A block that the records cannot hold would be missing from the leak report: the
      // request fails as memory exhausted, and the record is left as it was.
      std::free(block);
      return nullptr;
    }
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
    vorel_heap::heap_state &s = vorel_heap::state();
    s.requests.fetch_add(1, std::memory_order_relaxed);
    if (s.diagnostics.load(std::memory_order_acquire)) {
      vorel_heap::failure_observer observer{};
      void *block = vorel_heap::allocate_with_diagnostics(s, size, file, line, observer);
      if (observer.hook != nullptr) observer.hook(file, line, observer.user);
      return block;
    }
  } catch (const std::exception &) {
    return nullptr;
  }
  // A zero-byte request still gets a block of its own, distinct from every other.
  return std::malloc(size != 0 ? size : 1);
}

void MyHeapFree(void *block, const char *, int) noexcept {
  if (block == nullptr) return;
  try {
    vorel_heap::heap_state &s = vorel_heap::state();
    if (s.diagnostics.load(std::memory_order_acquire)) {
      std::lock_guard<std::mutex> lock(s.mutex);
      if (s.tracking) s.live.erase(block);
    }
  } catch (const std::exception &) {
    // The record could not be reached; the block is released all the same.
  }
  std::free(block);
}
