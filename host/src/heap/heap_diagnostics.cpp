#include <vector>

#include <vorel/heap_diagnostics.h>

#include "heap_state.h"

using vorel_heap::heap_state;
using vorel_heap::state;

void vorel_heap_set_tracking(int on) {
  heap_state &s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.tracking = on != 0;
  s.live.clear();
  s.tracking_on.store(s.tracking, std::memory_order_release);
}

size_t vorel_heap_live_blocks(void) {
  heap_state &s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.live.size();
}

size_t vorel_heap_live_bytes(void) {
  heap_state &s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  size_t bytes = 0;
  for (const auto &entry : s.live) bytes += entry.second.size;
  return bytes;
}

size_t vorel_heap_report_leaks(FILE *out) {
  heap_state &s = state();
  std::vector<vorel_heap::block_record> blocks;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const auto &entry : s.live) blocks.push_back(entry.second);
  }
  if (out != nullptr) {
    for (const auto &block : blocks) {
      std::fprintf(out, "%s:%d: %zu bytes\n", block.file != nullptr ? block.file : "?", block.line,
                   block.size);
    }
  }
  return blocks.size();
}
