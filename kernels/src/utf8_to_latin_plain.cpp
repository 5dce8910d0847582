#include <marlet_common/utf8_bytes.h>
#include <marlet_kernels/kernels.h>

#include "utf8_to_latin_state_machine.h"

namespace marlet_kernels {
namespace {

using marlet_utf8::is_continuation;

// How many continuation bytes a lead from E0 to FD announces: only their count matters, since a
// sequence of three to six bytes is dropped whatever it holds.
constexpr unsigned long_continuations(uint8_t lead) {
  return lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : 5;
}

}  // namespace

size_t utf8_to_latin_state_machine(const uint8_t *in, size_t length, size_t start, size_t stop,
                                   uint8_t *out, size_t *written) {
  size_t count = *written;
  unsigned pending = 0;  // continuation bytes still expected
  uint8_t lead = 0;      // a two-byte sequence's lead; 0 in a longer one
  size_t i = start;
  for (; i < length; ++i) {
    const uint8_t b = in[i];
    if (pending == 0) {
      if (b < 0x80) {
        out[count++] = b;
      } else if (b >= 0xC0 && b <= 0xDF) {
        lead = b, pending = 1;
        continue;
      } else if (b >= 0xE0 && b <= 0xFD) {
        lead = 0, pending = long_continuations(b);
        continue;
      } else {
        return copy_whole_input;  // 0x80 to 0xBF, 0xFE, 0xFF cannot begin a sequence
      }
    } else if (!is_continuation(b)) {
      pending = 0;  // the breaking byte is dropped with its sequence
    } else if (--pending != 0) {
      continue;
    } else if (lead >= 0xC2) {
      // A two-byte character (C0 and C1 write ASCII overlong): the low 8 bits of its value.
      out[count++] = static_cast<uint8_t>(lead << 6 | (b & 0x3Fu));
    }
    // A sequence has ended.
    if (i + 1 >= stop) {
      ++i;
      break;
    }
  }
  *written = count;  // a sequence cut short by the end of the text is dropped
  return i;
}

size_t utf8_to_latin_plain(const uint8_t *in, size_t length, uint8_t *out) {
  size_t written = 0;
  if (utf8_to_latin_state_machine(in, length, 0, length, out, &written) == copy_whole_input) {
    return copy_whole_input;
  }
  return written;
}

}  // namespace marlet_kernels
