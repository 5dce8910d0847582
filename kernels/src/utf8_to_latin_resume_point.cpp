#include <marlet_common/utf8_bytes.h>
#include <marlet_kernels/kernels.h>

#include "utf8_to_latin_state_machine.h"

namespace marlet_kernels {
namespace {

using marlet_utf8::is_continuation;

// How many continuation bytes a lead byte (C0 to FD) opens a sequence for in the state machine.
constexpr size_t continuations_of(uint8_t lead) {
  return lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : 5;
}

// Whether the state machine waits for a lead byte after in[i], whatever came before, unless it
// has already given up on the text: after ASCII, FE or FF (each ends a sequence or is one), and
// after a lead and all the continuation bytes it opens (were the lead read as a continuation, it
// would end its sequence and its first continuation would make the text a copy).
bool settles_after(const uint8_t *in, size_t i) {
  if (in[i] < 0x80 || in[i] >= 0xFE) return true;
  for (size_t back = 0; back <= 5 && back <= i; ++back) {
    const uint8_t b = in[i - back];
    if (is_continuation(b)) continue;
    return b >= 0xC0 && continuations_of(b) == back && back > 0;
  }
  return false;
}

}  // namespace

size_t utf8_to_latin_resume_point(const uint8_t *in, size_t length, size_t from) {
  if (from == 0 || from >= length) return from < length ? 0 : length;
  for (size_t i = from - 1; i + 1 < length; ++i) {
    if (settles_after(in, i)) return i + 1;
    if (i >= from + 8) break;  // text without one nearby takes the state machine
  }
  // From the text's start, a sequence at a time, to the first place at or after from.
  const StateMachinePlace place = utf8_to_latin_state_machine_place(in, length, from);
  return place.copies ? length : place.at;
}

}  // namespace marlet_kernels
