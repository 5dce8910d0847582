#include "heap_faults.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include <vorel/heap.h>

#include "next_definition.h"

namespace {

struct armed_faults {
  std::mutex mutex;             // guards everything below
  unsigned long countdown = 0;  // 0: no nth-request failure armed
  bool nth_filtered = false;
  std::string nth_filter;
  bool file_failing = false;
  std::string file_filter;
};

armed_faults &faults() {
  static armed_faults *const the_faults = new armed_faults;
  return *the_faults;
}

// Set while any failure is armed: the only thing a request reads otherwise.
std::atomic<bool> any_armed{false};
std::atomic<unsigned long> requests{0};
std::atomic<unsigned long> injected{0};

void refresh(armed_faults &f) {
  any_armed.store(f.countdown != 0 || f.file_failing, std::memory_order_release);
}

bool file_matches(const char *file, const std::string &filter) {
  if (file == nullptr) return false;
  if (filter == file) return true;
  const char *base = std::strrchr(file, '/');
  base = base != nullptr ? base + 1 : file;
  const char *dot = std::strchr(base, '.');
  const size_t stem = dot != nullptr ? static_cast<size_t>(dot - base) : std::strlen(base);
  return stem == filter.size() && std::memcmp(base, filter.data(), stem) == 0;
}

bool take_fault(const char *file) {
  if (!any_armed.load(std::memory_order_acquire)) return false;
  armed_faults &f = faults();
  std::lock_guard<std::mutex> lock(f.mutex);
  bool fail = f.file_failing && file_matches(file, f.file_filter);
  if (f.countdown != 0 && (!f.nth_filtered || file_matches(file, f.nth_filter))) {
    if (--f.countdown == 0) fail = true;
  }
  refresh(f);
  return fail;
}

}  // namespace

void *MyHeapAlloc(size_t size, const char *file, int line) {
  static auto *const host = injected_faults::next_definition<decltype(MyHeapAlloc)>("MyHeapAlloc");
  requests.fetch_add(1, std::memory_order_relaxed);
  if (take_fault(file)) {
    injected.fetch_add(1, std::memory_order_relaxed);
    return nullptr;
  }
  return host(size, file, line);
}

void vorel_heap_fail_nth(unsigned long n, const char *file_filter) {
  armed_faults &f = faults();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.countdown = n;
  f.nth_filtered = file_filter != nullptr;
  f.nth_filter = file_filter != nullptr ? file_filter : "";
  refresh(f);
}

void vorel_heap_fail_file(const char *file_filter) {
  armed_faults &f = faults();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.file_failing = file_filter != nullptr;
  f.file_filter = file_filter != nullptr ? file_filter : "";
  refresh(f);
}

void vorel_heap_fail_none() {
  armed_faults &f = faults();
  std::lock_guard<std::mutex> lock(f.mutex);
  f.countdown = 0;
  f.nth_filtered = false;
  f.file_failing = false;
  refresh(f);
}

unsigned long vorel_heap_requests() {
  return requests.load(std::memory_order_relaxed);
}

unsigned long vorel_heap_injected_failures() {
  return injected.load(std::memory_order_relaxed);
}
