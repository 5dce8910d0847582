#include <algorithm>

#include <marlet_kernels/kernels.h>
#include "utf8_to_latin_runs.h"
#include "utf8_to_latin_state_machine.h"

namespace marlet_kernels {

size_t utf8_to_latin_in_runs(const uint8_t *in, size_t length, uint8_t *out,
                             utf8_to_latin_run_decoder decode_runs, size_t block_bytes) {
  size_t i = 0;
  size_t written = 0;
  // How far past the next sequence the state machine goes on before the run decoder is tried
  // again. It stays 0 while the run decoder gets somewhere, so that a rare three-byte character
  // costs one trip through the state machine; it grows each time the run decoder takes next to
  // nothing, so that text of three-byte characters pays for a vector attempt only now and then.
  size_t stretch = 0;
  constexpr size_t longest_stretch = 4096;
  constexpr size_t little_headway = 8;
  while (i < length) {
    if (length - i >= block_bytes) {
      const size_t start = i;
      i = decode_runs(in, length, i, out, &written);
      if (i == length) break;
      stretch =
          i - start >= little_headway ? 0 : std::min(longest_stretch, 2 * stretch + block_bytes);
    }
    // Near the end the state machine finishes the text.
    const size_t stop = length - i < 2 * block_bytes ? length : i + 1 + stretch;
    i = utf8_to_latin_state_machine(in, length, i, stop, out, &written);
    if (i == copy_whole_input) return copy_whole_input;
  }
  return written;
}

}  // namespace marlet_kernels
