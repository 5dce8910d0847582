#pragma once

// One step of the plain UTF-16 to UTF-8 loops: a unit, or a surrogate pair. The plain kernels
// are these steps in a loop; the vector kernels take them at surrogates and at the end.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace marlet_kernels {

inline bool is_high_surrogate(uint16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool is_low_surrogate(uint16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Bytes that the step at in[i] encodes to; moves i past the units it took.
inline size_t utf8_size_step(const uint16_t *in, size_t length, size_t &i) {
  const uint16_t unit = in[i++];
  if (unit < 0x80) return 1;
  if (unit < 0x800) return 2;
  if (is_high_surrogate(unit) && i < length && is_low_surrogate(in[i])) {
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

// Sizes a short string: the units from in[0] through the zero unit, when the zero comes within
// limit units and no surrogate before it, with one well-guessed test a unit and the sizes added
// without a branch. False, with units and bytes untouched, otherwise. Reads no unit past the zero.
inline bool utf8_size_short_string(const uint16_t *in, size_t limit, size_t &units, size_t &bytes) {
  size_t size = 0;
  for (size_t i = 0; i < limit; ++i) {
    const unsigned unit = in[i];
    if (unit == 0) {
      units = i + 1;
      bytes = size + 1;
      return true;
    }
    if ((unit & 0xF800) == 0xD800) return false;
    size += 1 + (unit >= 0x80) + (unit >= 0x800);
  }
  return false;
}

// Encodes what utf8_size_short_string sized (units through the zero, no surrogate) into out,
// which holds exactly its bytes. A unit below 0x800 is written as a 2-byte word whatever its
// length, its second byte written over by what follows (at the latest the zero's byte), so
// that Latin text costs no guess per unit.
inline void utf8_encode_short_string(const uint16_t *in, size_t units, unsigned char *out) {
  for (size_t i = 0; i + 1 < units; ++i) {
    const unsigned unit = in[i];
    if (unit < 0x800) {
      const unsigned two_bytes = (0xC0 | unit >> 6) | (0x80 | (unit & 0x3F)) << 8;
      const auto word = static_cast<uint16_t>(unit < 0x80 ? unit : two_bytes);
      std::memcpy(out, &word, sizeof word);
      out += 1 + (unit >= 0x80);
    } else {
      *out++ = static_cast<unsigned char>(0xE0 | (unit >> 12));
      *out++ = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
      *out++ = static_cast<unsigned char>(0x80 | (unit & 0x3F));
    }
  }
  *out = 0;
}

// What utf8_encode_short_string_within returns for a string that is not short (no zero within
// the limit, or a surrogate before it): the caller measures it the long way.
inline constexpr long not_a_short_string = -1;

// Encodes a short string (as utf8_size_short_string takes) into out, which holds size bytes,
// measuring as it goes: returns the bytes written, the zero's included, or 0 as soon as they
// cannot fit. Either way no byte at or past out + size is written; what was written before a 0
// or a not_a_short_string is left as it is.
inline long utf8_encode_short_string_within(const uint16_t *in, size_t limit, unsigned char *out,
                                            size_t size) {
  size_t written = 0;
  for (size_t i = 0; i < limit; ++i) {
    const unsigned unit = in[i];
    if (unit == 0) {
      if (written >= size) return 0;
      out[written] = 0;
      return static_cast<long>(written + 1);
    }
    if ((unit & 0xF800) == 0xD800) return not_a_short_string;
    if (unit < 0x800) {
      // As in utf8_encode_short_string, two bytes are written whatever the length: the zero's
      // byte, which must fit after this character, has room for the second.
      const size_t bytes = 1 + (unit >= 0x80);
      if (written + bytes >= size) return 0;
      const unsigned two_bytes = (0xC0 | unit >> 6) | (0x80 | (unit & 0x3F)) << 8;
      const auto word = static_cast<uint16_t>(unit < 0x80 ? unit : two_bytes);
      std::memcpy(out + written, &word, sizeof word);
      written += bytes;
    } else {
      if (written + 3 >= size) return 0;
      out[written] = static_cast<unsigned char>(0xE0 | (unit >> 12));
      out[written + 1] = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
      out[written + 2] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
      written += 3;
    }
  }
  return not_a_short_string;
}

// Writes the step at in[i] to out; moves i past the units it took and returns the end of what
// it wrote.
inline unsigned char *utf8_encode_step(const uint16_t *in, size_t length, size_t &i,
                                       unsigned char *out) {
  unsigned code_point = in[i++];
  if (is_high_surrogate(static_cast<uint16_t>(code_point)) && i < length &&
      is_low_surrogate(in[i])) {
    code_point = 0x10000 + ((code_point - 0xD800) << 10) + (in[i++] - 0xDC00u);
  } else if (code_point >= 0xD800 && code_point <= 0xDFFF) {
    code_point = 0xFFFD;
  }
  if (code_point < 0x80) {
    *out++ = static_cast<unsigned char>(code_point);
  } else if (code_point < 0x800) {
    *out++ = static_cast<unsigned char>(0xC0 | (code_point >> 6));
    *out++ = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    *out++ = static_cast<unsigned char>(0xE0 | (code_point >> 12));
    *out++ = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
  } else {
    *out++ = static_cast<unsigned char>(0xF0 | (code_point >> 18));
    *out++ = static_cast<unsigned char>(0x80 | ((code_point >> 12) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | ((code_point >> 6) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (code_point & 0x3F));
  }
  return out;
}

}  // namespace marlet_kernels
