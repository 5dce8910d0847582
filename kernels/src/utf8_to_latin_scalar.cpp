#include <marlet_common/utf8_bytes.h>
#include <marlet_kernels/kernels.h>

#include "utf8_to_latin_state_machine.h"

namespace marlet_kernels {
namespace {

// Marks a sequence that can produce no character.
constexpr uint32_t invalid_value = 0xFFFFFFFFu;

// Smallest and largest value each sequence length may carry, indexed by length.
constexpr uint32_t min_value[7] = {0, 0x00, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
constexpr uint32_t max_value[7] = {0, 0x7F, 0x7FF, 0xFFFF, 0x1FFFFF, 0x3FFFFFF, 0x7FFFFFFF};

using marlet_utf8::is_continuation;

}  // namespace

size_t utf8_to_latin_state_machine(const uint8_t *in, size_t length, size_t start, size_t stop,
                                   uint8_t *out, size_t *written) {
  size_t count = *written;
  unsigned pending = 0;   // continuation bytes still expected
  unsigned expected = 0;  // length of the sequence being decoded
  uint32_t value = 0;
  size_t i = start;
  for (; i < length; ++i) {
    const uint8_t b = in[i];
    if (pending == 0) {
      // The lead patterns match disjoint sets of bytes, so the commonest is tested first.
      if (b < 0x80) {
        value = b, expected = 1;
      } else if ((b & 0xFE) == 0xFC) {
        value = uint32_t{b & 0x01u} << 30, expected = 6, pending = 5;
      } else if ((b & 0xFC) == 0xF8) {
        value = uint32_t{b & 0x03u} << 24, expected = 5, pending = 4;
      } else if ((b & 0xF8) == 0xF0) {
        value = uint32_t{b & 0x07u} << 18, expected = 4, pending = 3;
      } else if ((b & 0xF0) == 0xE0) {
        value = uint32_t{b & 0x0Fu} << 12, expected = 3, pending = 2;
      } else if ((b & 0xE0) == 0xC0) {
        value = uint32_t{b & 0x1Fu} << 6, expected = 2, pending = 1;
      } else {
        return copy_whole_input;  // 0x80 to 0xBF, 0xFE, 0xFF cannot begin a sequence
      }
      if (pending != 0) continue;
    } else if (pending >= 2) {
      if (is_continuation(b)) {
        value |= uint32_t{b & 0x3Fu} << (6 * (pending - 1));
        --pending;
        continue;
      }
      value = invalid_value;  // the breaking byte is consumed with its sequence
    } else {
      if (is_continuation(b)) {
        value |= b & 0x3Fu;
        if (value < 0x80 || value > 0x7FF) value = invalid_value;
      } else {
        value = invalid_value;
      }
    }
    // The sequence is complete: keep its character only if the value fits its length.
    pending = 0;
    if (value != invalid_value && value >= min_value[expected] && value <= max_value[expected]) {
      out[count++] = static_cast<uint8_t>(value & 0xFF);
    }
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
