#include "stack_room.h"

#include <pthread.h>
#include <unistd.h>

#include <mutex>

#include "messages.h"

namespace vorel {

namespace {

// The calling thread's lowest stack address as the C library reports it; 0 when it cannot.
std::uintptr_t measured_floor() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void *lowest = nullptr;
  std::size_t size = 0;
  const int got = pthread_attr_getstack(&attributes, &lowest, &size);
  pthread_attr_destroy(&attributes);
  return got == 0 ? reinterpret_cast<std::uintptr_t>(lowest) : 0;
}

}  // namespace

std::uintptr_t stack_floor() {
  // A thread that the C library started knows its own stack. The main thread's grows on demand
  // up to its limit, which the library finds by reading the process's memory map (some 90 us):
  // that one is measured once, so that a later change of the limit is not seen.
  static std::mutex guard;
  static bool main_known = false;
  static pthread_t main_thread;
  static std::uintptr_t main_floor = 0;
  const pthread_t self = pthread_self();
  {
    const std::lock_guard<std::mutex> lock(guard);
    if (main_known && pthread_equal(self, main_thread)) return main_floor;
  }
  const std::uintptr_t floor = measured_floor();
  if (gettid() == getpid()) {
    const std::lock_guard<std::mutex> lock(guard);
    main_thread = self;
    main_floor = floor;
    main_known = true;
  }
  return floor;
}

void throw_nesting_too_deep(SourcePosition where) {
  throw Error(_("Nesting too deep for the stack (ulimit -s sets its size)."), where);
}

}  // namespace vorel
