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

}  // namespace vorel
