#include "heap_state.h"

namespace vorel_heap {

// The records themselves come from the C library's allocator, as the program left it: tuning it
// is the program's choice (the vorel program makes one in its main).
HeapState &state() {
  static HeapState *const the_state = new HeapState;
  return *the_state;
}

}  // namespace vorel_heap
