#include <exception>
#include <new>

#include <vorel/heap_diagnostics.h>

#include "heap_state.h"

using vorel_heap::HeapState;
using vorel_heap::state;

// None of these may throw into their C callers: a failure to reach the state (its first use
// when memory is exhausted, or its lock) leaves everything as it was.

void vorel_heap_set_tracking(int on) noexcept {
  try {
    HeapState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.tracking = on != 0;
    s.live.clear();
    s.tracking_on.store(s.tracking, std::memory_order_release);
  } catch (const std::exception &) {
  }
}

size_t vorel_heap_live_blocks(void) noexcept {
  try {
    HeapState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.live.size();
  } catch (const std::exception &) {
    return 0;
  }
}

size_t vorel_heap_live_bytes(void) noexcept {
  try {
    HeapState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    size_t bytes = 0;
    for (const auto &entry : s.live) bytes += entry.second.size;
    return bytes;
  } catch (const std::exception &) {
    return 0;
  }
}

// Written while the lock is held: a copy of the records could fail for want of memory just
// when the report matters most.
size_t vorel_heap_report_leaks(FILE *out) noexcept {
  try {
    HeapState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (out != nullptr) {
      for (const auto &entry : s.live) {
        const vorel_heap::BlockRecord &block = entry.second;
        std::fprintf(out, "%s:%d: %zu bytes\n", block.file != nullptr ? block.file : "?",
                     block.line, block.size);
      }
    }
    return s.live.size();
  } catch (const std::exception &) {
    return 0;
  }
}
