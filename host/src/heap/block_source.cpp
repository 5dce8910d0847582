#include "block_source.h"

#include <cstdlib>

#if defined(VOREL_HEAP_MIMALLOC)
#include <dlfcn.h>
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

// mimalloc's own calls, never its malloc: the library is opened on the first request, not linked,
// because loading it runs its initialisers, which a process that merely loads the host (every
// process that loads libmarlet) must not pay for. Without it every block is the C library's.
struct SmallBlocks {
  void *(*allocate)(std::size_t) = nullptr;
  void (*release)(void *) = nullptr;
  bool (*owns)(const void *) = nullptr;
};

SmallBlocks open_small_blocks() noexcept {
#if defined(VOREL_HEAP_VALGRIND_CHECK)
  // Valgrind replaces the C library's malloc with its own, which tracks every block for its leak
  // and bounds checks; blocks carved from mimalloc's pages would pass unseen.
  if (RUNNING_ON_VALGRIND != 0) return {};
#endif
  // Kept open for the process: its blocks may outlive any caller.
  void *library = dlopen(VOREL_MIMALLOC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return {};
  SmallBlocks calls;
  calls.allocate = reinterpret_cast<void *(*)(std::size_t)>(dlsym(library, "mi_malloc"));
  calls.release = reinterpret_cast<void (*)(void *)>(dlsym(library, "mi_free"));
  calls.owns = reinterpret_cast<bool (*)(const void *)>(dlsym(library, "mi_is_in_heap_region"));
  if (calls.allocate == nullptr || calls.release == nullptr || calls.owns == nullptr) return {};
  return calls;
}

// Decided once for the process, on the first request or release.
const SmallBlocks &small_blocks() noexcept {
  static const SmallBlocks calls = open_small_blocks();
  return calls;
}
#endif

}  // namespace

void *take_block(std::size_t size) noexcept {
#if defined(VOREL_HEAP_MIMALLOC)
  const SmallBlocks &small = small_blocks();
  if (size <= largest_small_block && small.allocate != nullptr) return small.allocate(size);
#endif
  return std::malloc(size);
}

void release_block(void *block) noexcept {
#if defined(VOREL_HEAP_MIMALLOC)
  // A block goes back where it came from, which mimalloc's map of its own memory tells.
  const SmallBlocks &small = small_blocks();
  if (small.owns != nullptr && small.owns(block)) return small.release(block);
#endif
  std::free(block);
}

}  // namespace vorel_heap
