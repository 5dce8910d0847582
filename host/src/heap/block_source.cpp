#include "block_source.h"

#include <cstdlib>

#if defined(VOREL_HEAP_MIMALLOC)
#include <mimalloc.h>
#elif defined(VOREL_HEAP_JEMALLOC)
#include <jemalloc/jemalloc.h>
#endif
#if defined(VOREL_HEAP_VALGRIND_CHECK)
#include <valgrind/valgrind.h>
#endif

namespace vorel_heap {
namespace {

#if defined(VOREL_HEAP_MIMALLOC) || defined(VOREL_HEAP_JEMALLOC)
// Valgrind replaces the C library's malloc with its own, which tracks every block for its leak
// and bounds checks; blocks carved from another allocator's pages would pass unseen. Decided on
// the first request, once for the process, since a block must go back where it came from.
bool own_allocator() noexcept {
#if defined(VOREL_HEAP_VALGRIND_CHECK)
  static const bool under_valgrind = RUNNING_ON_VALGRIND != 0;
  return !under_valgrind;
#else
  return true;
#endif
}
#endif

}  // namespace

void *take_block(std::size_t size) noexcept {
#if defined(VOREL_HEAP_MIMALLOC)
  if (own_allocator()) return mi_malloc(size);
#elif defined(VOREL_HEAP_JEMALLOC)
  if (own_allocator()) return mallocx(size, 0);
#endif
  return std::malloc(size);
}

void release_block(void *block) noexcept {
#if defined(VOREL_HEAP_MIMALLOC)
  if (own_allocator()) return mi_free(block);
#elif defined(VOREL_HEAP_JEMALLOC)
  if (own_allocator()) return dallocx(block, 0);
#endif
  std::free(block);
}

const char *block_source_name() noexcept {
#if defined(VOREL_HEAP_MIMALLOC)
  if (own_allocator()) return "mimalloc";
#elif defined(VOREL_HEAP_JEMALLOC)
  if (own_allocator()) return "jemalloc";
#endif
  return "malloc";
}

}  // namespace vorel_heap
