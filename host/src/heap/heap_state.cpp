#include "heap_state.h"

#include <malloc.h>

namespace vorel_heap {

namespace {

// The host keeps released memory for its next requests instead of mapping every large block
// afresh: glibc maps blocks above 32 MiB on each request and unmaps them on release, so that a
// 64 MiB string costs some 16,000 page faults every time it is converted.
heap_state *make_state() {
  constexpr int keep_bytes = 1 << 30;
  mallopt(M_MMAP_THRESHOLD, keep_bytes);
  mallopt(M_TRIM_THRESHOLD, keep_bytes);
  return new heap_state;
}

}  // namespace

heap_state &state() {
  static heap_state *const the_state = make_state();
  return *the_state;
}

}  // namespace vorel_heap
