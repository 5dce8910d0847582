#pragma once

// The state machine of utftolatin, resumable at any point where it reads a lead byte, so that
// the vector kernels can hand it whatever they do not take themselves.

#include <cstddef>
#include <cstdint>

namespace marlet_kernels {

// Decodes from in[start], which is read as a lead byte, and stops at the first position at or
// after stop where a lead byte is expected (or at length). Appends to out at *written.
// Returns the position it stopped at, or copy_whole_input.
size_t utf8_to_latin_state_machine(const uint8_t *in, size_t length, size_t start, size_t stop,
                                   uint8_t *out, size_t *written);

}  // namespace marlet_kernels
