#pragma once

// The allocator's shared state: counters that every request touches, and the diagnostics
// (live-block records, injected failures) behind one lock that only diagnostic runs take.

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include <vorel/heap_diagnostics.h>

namespace vorel_heap {

struct block_record {
  size_t size;
  const char *file;  // interned copy: the caller's own string may go with an unloaded module
  int line;
};

// Who is told of each injected failure (vorel_heap_on_injected_failure).
struct failure_observer {
  vorel_heap_failure_hook hook;
  void *user;
};

struct heap_state {
  // Set while tracking or any injected failure is armed: the only flag a plain request reads.
  std::atomic<bool> diagnostics{false};
  std::atomic<unsigned long> requests{0};
  std::atomic<unsigned long> injected{0};

  std::mutex mutex;  // guards everything below
  bool tracking = false;
  std::map<void *, block_record> live;
  std::set<std::string> file_names;  // every file named by a recorded block, kept for reports
  unsigned long fail_countdown = 0;  // 0: no nth-request failure armed
  bool nth_filtered = false;
  std::string nth_filter;
  bool file_failing = false;
  std::string file_filter;
  failure_observer failure_hook{};

  // Recomputes the fast-path flag; the mutex is held.
  void refresh_diagnostics() {
    diagnostics.store(tracking || fail_countdown != 0 || file_failing, std::memory_order_release);
  }
};

// The one state of the process. Made on first use and never destroyed, since modules may still
// release blocks while the process exits.
heap_state &state();

// True when filter names file: its whole name, or its base name without the extension.
bool file_matches(const char *file, const std::string &filter);

}  // namespace vorel_heap
