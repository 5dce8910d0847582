#include "allocator_tuning.h"

#include <malloc.h>

namespace vorel {

// glibc maps blocks above its threshold (at most 32 MiB) on each request and unmaps them on
// release, so that converting a 64 MiB string again and again faults some 16,000 pages in every
// time; kept, the block's pages are reused.
void keep_released_memory() {
  constexpr int keep_bytes = 1 << 30;
  mallopt(M_MMAP_THRESHOLD, keep_bytes);
  mallopt(M_TRIM_THRESHOLD, keep_bytes);
}

// Fast bins trade a merge at release for a walk over every such block later, which costs
// vorel's pipeline on a million lines a quarter of its time; each thread's cache of small
// blocks still serves a size asked for again.
void merge_released_blocks() {
  mallopt(M_MXFAST, 0);
}

}  // namespace vorel
