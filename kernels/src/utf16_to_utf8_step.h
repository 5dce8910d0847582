#pragma once

// One step of the plain UTF-16 to UTF-8 loops: a unit, or a surrogate pair. The plain kernels
// are these steps in a loop; the vector kernels take them at surrogates and at the end.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <marlet_common/utf16_surrogates.h>
#include <marlet_common/utf8_bytes.h>

namespace marlet_kernels {

// Bytes that the step at in[i] encodes to; moves i past the units it took.
inline size_t utf8_size_step(const uint16_t *in, size_t length, size_t &i) {
  const uint16_t unit = in[i++];
  if (unit < 0x80) return 1;
  if (unit < 0x800) return 2;
  if (marlet_utf16::is_high_surrogate(unit) && i < length &&
      marlet_utf16::is_low_surrogate(in[i])) {
    ++i;
    return 4;
  }
  return 3;  // an unpaired surrogate is written as U+FFFD, three bytes like any other unit
}

// Steps from in[i] to end (or one past it, for a pair) while sizing, unless the zero unit comes
// first: then moves i past it, adds its byte and returns true. A high surrogate's next unit is
// read only because it exists: at worst it is the zero.
inline bool utf8_size_steps_to_zero(const uint16_t *in, size_t end, size_t &i, size_t &bytes) {
  while (i < end) {
    if (in[i] == 0) {
      ++i;
      ++bytes;
      return true;
    }
    bytes += utf8_size_step(in, SIZE_MAX, i);
  }
  return false;
}

// Units from in[i] to the next multiple of alignment bytes.
inline size_t units_to_alignment(const uint16_t *in, size_t i, size_t alignment) {
  const auto address = reinterpret_cast<uintptr_t>(in + i);
  return (alignment - address % alignment) % alignment / sizeof(uint16_t);
}

// Steps on to the next multiple of alignment bytes (a pair may carry them one unit past it, and
// then on to the one after), as utf8_size_steps_to_zero does.
inline bool utf8_size_steps_to_alignment(const uint16_t *in, size_t alignment, size_t &i,
                                         size_t &bytes) {
  for (size_t left = units_to_alignment(in, i, alignment); left != 0;
       left = units_to_alignment(in, i, alignment)) {
    if (utf8_size_steps_to_zero(in, i + left, i, bytes)) return true;
  }
  return false;
}

// How the first units of a string, up to a limit, were taken in one plain pass: with one
// well-guessed test a unit, and the sizes added without a branch.
enum class prefix_end {
  zero,       // the zero unit came first: the whole string was taken, the zero's byte included
  limit,      // the limit came first, with no surrogate before it: a vector kernel goes on
  surrogate,  // a surrogate came first: the string is taken again in steps, which pair them
  too_small,  // (encoding only) the bytes to write, the zero's included, cannot fit
};

// Sizes in[0, limit) up to its zero unit: units and bytes of what was taken (through the zero
// for prefix_end::zero, all limit units for prefix_end::limit). Reads no unit past the zero.
inline prefix_end utf8_size_prefix(const uint16_t *in, size_t limit, size_t &units, size_t &bytes) {
  size_t size = 0;
  for (size_t i = 0; i < limit; ++i) {
    const unsigned unit = in[i];
    if (unit == 0) {
      units = i + 1;
      bytes = size + 1;
      return prefix_end::zero;
    }
    if (marlet_utf16::is_surrogate(unit)) return prefix_end::surrogate;
    size += 1 + (unit >= 0x80) + (unit >= 0x800);
  }
  units = limit;
  bytes = size;
  return prefix_end::limit;
}

// Encodes in[0, limit) up to its zero unit into out, which holds size bytes, measuring as it
// goes; units and bytes as utf8_size_prefix gives them, bytes being those written. No byte at or
// past out + size is written, and what was written before a prefix_end::surrogate or
// prefix_end::too_small stays. A unit below 0x800 is written as a 2-byte word whatever its
// length, its second byte written over by what follows, so that Latin text costs no guess per
// unit: the zero's byte, which must fit after the character, has room for it.
inline prefix_end utf8_encode_prefix(const uint16_t *in, size_t limit, unsigned char *out,
                                     size_t size, size_t &units, size_t &bytes) {
  size_t written = 0;
  for (size_t i = 0; i < limit; ++i) {
    const unsigned unit = in[i];
    if (unit == 0) {
      if (written >= size) return prefix_end::too_small;
      out[written] = 0;
      units = i + 1;
      bytes = written + 1;
      return prefix_end::zero;
    }
    if (marlet_utf16::is_surrogate(unit)) return prefix_end::surrogate;
    if (unit < 0x800) {
      const size_t length = 1 + (unit >= 0x80);
      if (written + length >= size) return prefix_end::too_small;
      const unsigned two_bytes = (0xC0 | unit >> 6) | (0x80 | (unit & 0x3F)) << 8;
      const auto word = static_cast<uint16_t>(unit < 0x80 ? unit : two_bytes);
      std::memcpy(out + written, &word, sizeof word);
      written += length;
    } else {
      if (written + 3 >= size) return prefix_end::too_small;
      out[written] = static_cast<unsigned char>(0xE0 | (unit >> 12));
      out[written + 1] = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
      out[written + 2] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
      written += 3;
    }
  }
  units = limit;
  bytes = written;
  return prefix_end::limit;
}

// Writes the step at in[i] to out; moves i past the units it took and returns the end of what
// it wrote.
inline unsigned char *utf8_encode_step(const uint16_t *in, size_t length, size_t &i,
                                       unsigned char *out) {
  char32_t code_point = in[i++];
  if (marlet_utf16::is_high_surrogate(code_point) && i < length &&
      marlet_utf16::is_low_surrogate(in[i])) {
    code_point = marlet_utf16::pair_value(code_point, in[i++]);
  } else if (marlet_utf16::is_surrogate(code_point)) {
    code_point = 0xFFFD;
  }
  return marlet_utf8::put_utf8(code_point, out);
}

}  // namespace marlet_kernels
