#include "heap_state.h"

namespace vorel_heap {

// Plain malloc underneath, with the C library's settings as the program left them: tuning the
// allocator is the program's choice (the vorel program makes one in its main).
heap_state &state() {
  static heap_state *const the_state = new heap_state;
  return *the_state;
}

}  // namespace vorel_heap
