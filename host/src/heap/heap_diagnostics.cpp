#include <cstring>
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
  s.refresh_diagnostics();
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

void vorel_heap_fail_nth(unsigned long n, const char *file_filter) {
  heap_state &s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.fail_countdown = n;
  s.nth_filtered = file_filter != nullptr;
  s.nth_filter = file_filter != nullptr ? file_filter : "";
  s.refresh_diagnostics();
}

void vorel_heap_fail_file(const char *file_filter) {
  heap_state &s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.file_failing = file_filter != nullptr;
  s.file_filter = file_filter != nullptr ? file_filter : "";
  s.refresh_diagnostics();
}

void vorel_heap_fail_none(void) {
  heap_state &s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.fail_countdown = 0;
  s.nth_filtered = false;
  s.file_failing = false;
  s.refresh_diagnostics();
}

unsigned long vorel_heap_requests(void) {
  return state().requests.load(std::memory_order_relaxed);
}

unsigned long vorel_heap_injected_failures(void) {
  return state().injected.load(std::memory_order_relaxed);
}
