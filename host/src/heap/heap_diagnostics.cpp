#include <cstring>
#include <exception>
#include <new>

#include <vorel/heap_diagnostics.h>

#include "heap_state.h"

using vorel_heap::heap_state;
using vorel_heap::state;

// None of these may throw into their C callers: a failure to reach the state (its first use
// when memory is exhausted, or its lock) leaves everything as it was.

void vorel_heap_set_tracking(int on) noexcept {
  try {
    heap_state &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.tracking = on != 0;
    s.live.clear();
    s.refresh_diagnostics();
  } catch (const std::exception &) {
  }
}

size_t vorel_heap_live_blocks(void) noexcept {
  try {
    heap_state &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.live.size();
  } catch (const std::exception &) {
    return 0;
  }
}

size_t vorel_heap_live_bytes(void) noexcept {
  try {
    heap_state &s = state();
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
    heap_state &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (out != nullptr) {
      for (const auto &entry : s.live) {
        const vorel_heap::block_record &block = entry.second;
        std::fprintf(out, "%s:%d: %zu bytes\n", block.file != nullptr ? block.file : "?",
                     block.line, block.size);
      }
    }
    return s.live.size();
  } catch (const std::exception &) {
    return 0;
  }
}

void vorel_heap_fail_nth(unsigned long n, const char *file_filter) noexcept {
  try {
    heap_state &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    try {
      s.nth_filter = file_filter != nullptr ? file_filter : "";
      s.fail_countdown = n;
      s.nth_filtered = file_filter != nullptr;
    } catch (const std::bad_alloc &) {
      s.fail_countdown = 0;
    }
    s.refresh_diagnostics();
  } catch (const std::exception &) {
  }
}

void vorel_heap_fail_file(const char *file_filter) noexcept {
  try {
    heap_state &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    try {
      s.file_filter = file_filter != nullptr ? file_filter : "";
      s.file_failing = file_filter != nullptr;
    } catch (const std::bad_alloc &) {
      s.file_failing = false;
    }
    s.refresh_diagnostics();
  } catch (const std::exception &) {
  }
}

void vorel_heap_fail_none(void) noexcept {
  try {
    heap_state &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.fail_countdown = 0;
    s.nth_filtered = false;
    s.file_failing = false;
    s.refresh_diagnostics();
  } catch (const std::exception &) {
  }
}

void vorel_heap_on_injected_failure(vorel_heap_failure_hook hook, void *user) noexcept {
  try {
    heap_state &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.failure_hook = {hook, hook != nullptr ? user : nullptr};
  } catch (const std::exception &) {
  }
}

unsigned long vorel_heap_requests(void) noexcept {
  try {
    return state().requests.load(std::memory_order_relaxed);
  } catch (const std::exception &) {
    return 0;
  }
}

unsigned long vorel_heap_injected_failures(void) noexcept {
  try {
    return state().injected.load(std::memory_order_relaxed);
  } catch (const std::exception &) {
    return 0;
  }
}
