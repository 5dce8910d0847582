#include "block_source.h"

#include <cstdlib>

#if defined(VOREL_HEAP_MIMALLOC)
#include <mimalloc.h>
#if defined(VOREL_HEAP_VALGRIND_CHECK)
#include <valgrind/valgrind.h>
#endif
#endif

namespace vorel_heap {
namespace {

#if defined(VOREL_HEAP_MIMALLOC)
// The blocks that mimalloc serves: a matrix's elements and their conversions. A larger one (a
// whole file's text) goes to the C library, which keeps it for the next request as the program
// tuned it, where mimalloc would give its pages back and fault them in again.
constexpr std::size_t largest_small_block = 256 << 10;

// Valgrind replaces the C library's malloc with its own, which tracks every block for its leak
// and bounds checks; blocks carved from mimalloc's pages would pass unseen. Decided on the first
// request, once for the process.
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
  if (size <= largest_small_block && own_allocator()) return mi_malloc(size);
#endif
  return std::malloc(size);
}

void release_block(void *block) noexcept {
#if defined(VOREL_HEAP_MIMALLOC)
  // A block goes back where it came from, which mimalloc's map of its own memory tells.
  if (mi_is_in_heap_region(block)) return mi_free(block);
#endif
  std::free(block);
}

}  // namespace vorel_heap
