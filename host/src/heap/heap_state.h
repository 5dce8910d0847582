#pragma once

// The allocator's shared state: the record of live blocks behind one lock, which only runs with
// tracking on take.

#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace vorel_heap {

struct BlockRecord {
  size_t size;
  const char *file;  // interned copy: the caller's own string may go with an unloaded module
  int line;
};

// The flag that every request reads has a cache line of its own: the lock and the records, which
// tracked requests write, would otherwise make each request wait for the line that another core
// has just written.
struct HeapState {
  // Mirrors tracking: the only flag a plain request reads.
  alignas(64) std::atomic<bool> tracking_on{false};

  alignas(64) std::mutex mutex;  // guards everything below
  bool tracking = false;
  std::map<void *, BlockRecord> live;
  std::set<std::string> file_names;  // every file named by a recorded block, kept for reports
};

// The one state of the process. Made on first use and never destroyed, since modules may still
// release blocks while the process exits.
HeapState &state();

}  // namespace vorel_heap
