/*
 * Puts a MyHeapAlloc in front of the host's that counts each request, then passes it on or refuses
 * it with a null result. A refusal comes from a countdown that fires once or from a file filter
 * that stays in force, and both may be armed together. The arming functions change one shared
 * state under its mutex, then update an atomic flag that lets requests skip the lock while nothing
 * is armed.
 */
#include "heap_faults.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>

#include <vorel/heap.h>

#include "next_definition.h"

namespace {

struct ArmedFaults {
  std::mutex mutex;             // guards everything below
  unsigned long countdown = 0;  // 0: no nth-request failure armed
  bool nth_filtered = false;
  std::string nth_filter;
  bool file_failing = false;
  std::string file_filter;
  vorel_heap_failure_hook hook = nullptr;
  void *hook_user = nullptr;
};

// Made on first use, which may come when memory is short: the callers catch that.
ArmedFaults &faults() {
  // Never deleted, so requests made while statics are destroyed at exit can still use it.
  static ArmedFaults *const the_faults = new ArmedFaults;
  return *the_faults;
}

// Set while any failure is armed: the only thing a request reads otherwise.
std::atomic<bool> any_armed{false};
// Nothing resets these totals: compare two readings to count the requests of one call.
std::atomic<unsigned long> requests{0};
std::atomic<unsigned long> injected{0};

// Call with f.mutex held, after any change to the countdown or the file failure.
void refresh(ArmedFaults &f) {
  any_armed.store(f.countdown != 0 || f.file_failing, std::memory_order_release);
}

// Matches the whole path or the base name up to its first dot: "src/utftolatin.cpp" matches
// "utftolatin" but not "latin".
bool file_matches(const char *file, const std::string &filter) {
  if (file == nullptr) return false;
  if (filter == file) return true;
  const char *base = std::strrchr(file, '/');
  base = base != nullptr ? base + 1 : file;
  const char *dot = std::strchr(base, '.');
  const size_t stem = dot != nullptr ? static_cast<size_t>(dot - base) : std::strlen(base);
  return stem == filter.size() && std::memcmp(base, filter.data(), stem) == 0;
}

// Whether a request fails, and whom to tell once the lock is released.
struct Refusal {
  bool fail = false;
  vorel_heap_failure_hook hook = nullptr;
  void *user = nullptr;
};

Refusal take_fault(const char *file) {
  Refusal r;
  if (!any_armed.load(std::memory_order_acquire)) return r;
  ArmedFaults &f = faults();
  std::lock_guard<std::mutex> lock(f.mutex);
  r.fail = f.file_failing && file_matches(file, f.file_filter);
  // With a countdown of 2, the first match leaves 1 and passes, the second reaches 0 and fails,
  // and later ones pass.
  if (f.countdown != 0 && (!f.nth_filtered || file_matches(file, f.nth_filter))) {
    if (--f.countdown == 0) r.fail = true;
  }
  refresh(f);
  // Copied out because a hook that allocates or rearms under the lock would deadlock.
  if (r.fail) {
    r.hook = f.hook;
    r.user = f.hook_user;
  }
  return r;
}

}  // namespace

void *MyHeapAlloc(size_t size, const char *file, int line) noexcept {
  static auto *const host = injected_faults::next_definition<decltype(MyHeapAlloc)>("MyHeapAlloc");
  requests.fetch_add(1, std::memory_order_relaxed);
  Refusal r;
  try {
    r = take_fault(file);
  } catch (const std::exception &) {
    return nullptr;
  }
  if (!r.fail) return host(size, file, line);
  injected.fetch_add(1, std::memory_order_relaxed);
  if (r.hook != nullptr) r.hook(file, line, r.user);
  return nullptr;
}

// Zero disarms the countdown; a null filter counts requests from any file.
void vorel_heap_fail_nth(unsigned long n, const char *file_filter) noexcept {
  try {
    ArmedFaults &f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    try {
      // The copy may throw, so it precedes the countdown.
      f.nth_filter = file_filter != nullptr ? file_filter : "";
      f.countdown = n;
      f.nth_filtered = file_filter != nullptr;
    } catch (const std::bad_alloc &) {
      f.countdown = 0;
    }
    refresh(f);
  } catch (const std::exception &) {
  }
}

// Here a null filter disarms.
void vorel_heap_fail_file(const char *file_filter) noexcept {
  try {
    ArmedFaults &f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    try {
      f.file_filter = file_filter != nullptr ? file_filter : "";
      f.file_failing = file_filter != nullptr;
    } catch (const std::bad_alloc &) {
      f.file_failing = false;
    }
    refresh(f);
  } catch (const std::exception &) {
  }
}

// The hook and the totals are kept.
void vorel_heap_fail_none() noexcept {
  try {
    ArmedFaults &f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.countdown = 0;
    f.nth_filtered = false;
    f.file_failing = false;
    refresh(f);
  } catch (const std::exception &) {
  }
}

void vorel_heap_on_injected_failure(vorel_heap_failure_hook hook, void *user) noexcept {
  try {
    ArmedFaults &f = faults();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.hook = hook;
    f.hook_user = hook != nullptr ? user : nullptr;
  } catch (const std::exception &) {
  }
}

unsigned long vorel_heap_requests() noexcept {
  return requests.load(std::memory_order_relaxed);
}

unsigned long vorel_heap_injected_failures() noexcept {
  return injected.load(std::memory_order_relaxed);
}
