#include "heap_state.h"

namespace vorel_heap {

// The records themselves come from the C library's allocator, as the program left it: tuning it
// is the program's choice (the vorel program makes one in its main).
heap_state &state() {
  static heap_state *const the_state = new heap_state;
  return *the_state;
}

}  // namespace vorel_heap
