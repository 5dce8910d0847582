#include <marlet_common/utf8_bytes.h>
#include <marlet_kernels/kernels.h>

#include "utf8_to_latin_state_machine.h"

namespace marlet_kernels {

size_t utf8_latin1_span_plain(const uint8_t *in, size_t length) {
  size_t i = 0;
  while (i < length) {
    const uint8_t b = in[i];
    if (b != 0 && b < 0x80) {
      ++i;
    } else if ((b & 0xFE) == 0xC2 && i + 1 < length && marlet_utf8::is_continuation(in[i + 1])) {
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

size_t utf8_to_latin_copy_cause(const uint8_t *in, size_t length) {
  // The state machine itself, one sequence at a time, so that the byte it stops at is known.
  const StateMachinePlace place = utf8_to_latin_state_machine_place(in, length, length);
  return place.copies ? place.at : length;
}

}  // namespace marlet_kernels
