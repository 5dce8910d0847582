#pragma once

// The state machine of utftolatin, resumable at any point where it reads a lead byte, so that
// the vector kernels can hand it whatever they do not take themselves.

#include <cstddef>
#include <cstdint>

#include <marlet_kernels/kernels.h>

namespace marlet_kernels {

// Decodes from in[start], which is read as a lead byte, and stops at the first position at or
// after stop where a lead byte is expected (or at length). Appends to out at *written.
// Returns the position it stopped at, or copy_whole_input.
size_t utf8_to_latin_state_machine(const uint8_t *in, size_t length, size_t start, size_t stop,
                                   uint8_t *out, size_t *written);

// Where the state machine stands when it runs from the start of in a sequence at a time, without
// writing: at the first place at or after until where it reads a lead byte, or, with copies set,
// at the byte that makes it hand the text back as its copy.
struct StateMachinePlace {
  size_t at;
  bool copies;
};
inline StateMachinePlace utf8_to_latin_state_machine_place(const uint8_t *in, size_t length,
                                                           size_t until) {
  size_t i = 0;
  while (i < until) {
    uint8_t ignored[1];
    size_t written = 0;
    const size_t next = utf8_to_latin_state_machine(in, length, i, i + 1, ignored, &written);
    if (next == copy_whole_input) return {i, true};
    i = next;
  }
  return {i, false};
}

}  // namespace marlet_kernels
