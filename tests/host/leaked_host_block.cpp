// Leaves one small host block unreleased and exits, for the valgrind stage: valgrind must report
// it lost. It can only when the heap serves its blocks from the C library's allocator under
// valgrind, as it does, rather than from mimalloc's pages, which valgrind does not track.

#include <vorel/heap.h>

namespace {

// The block's address is forgotten with the frame that held it.
[[gnu::noinline]] void leak() {
  void *volatile block = VOREL_ALLOC(40);
  static_cast<void>(block);
}

}  // namespace

int main() {
  leak();
  return 0;
}
