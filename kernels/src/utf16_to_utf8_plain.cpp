/*
 * Scalar UTF-16 to UTF-8 conversion, a unit or surrogate pair per step; sizing and encoding split
 * the input alike, so a measured size is what encoding then writes.
 */
#include <marlet_kernels/kernels.h>

#include "utf16_to_utf8_step.h"

namespace marlet_kernels {

size_t utf16_to_utf8_size_plain(const uint16_t *in, size_t length) {
  size_t size = 0;
  for (size_t i = 0; i < length;) size += utf8_size_step(in, length, i);
  return size;
}

utf16_measure utf16_to_utf8_measure_plain(const uint16_t *in) {
  size_t units = 0;
  while (in[units] != 0) ++units;
  ++units;  // the zero unit
  // Both counts include the zero: units 0xE9, 0 give {2, 3}.
  return {units, utf16_to_utf8_size_plain(in, units)};
}

size_t utf16_to_utf8_encode_plain(const uint16_t *in, size_t length, char *out) {
  auto *const start = reinterpret_cast<unsigned char *>(out);
  unsigned char *next = start;
  for (size_t i = 0; i < length;) next = utf8_encode_step(in, length, i, next);
  return static_cast<size_t>(next - start);
}

utf16_encoding utf16_to_utf8_encode_to_zero_plain(const uint16_t *in, char *out, size_t size) {
  const utf16_measure taken = utf16_to_utf8_measure_plain(in);
  // Nothing is written when the bytes cannot fit, but the measure still gives the size needed.
  if (taken.bytes > size) return {taken, false};
  utf16_to_utf8_encode_plain(in, taken.units, out);
  return {taken, true};
}

}  // namespace marlet_kernels
