#pragma once

// One character of UTF-8 to a single-byte page, the plain kernel's step and every vector
// kernel's way past what its vectors do not take.

#include <cstddef>
#include <cstdint>

#include <marlet_common/utf8_bytes.h>
#include <marlet_common/utf8_character.h>
#include <marlet_kernels/kernels.h>

namespace marlet_kernels {

// Writes the page's byte for the character at in[i] to out[w] and moves both on; false, with
// neither moved, when the character is malformed or the page lacks it.
inline bool utf8_to_page_step(const uint8_t *in, size_t length, const Utf8ToPageTable &table,
                              uint8_t *out, size_t &i, size_t &w) {
  const uint8_t lead = in[i];
  if (marlet_utf8::is_ascii(lead)) {
    out[w++] = lead;
    ++i;
    return true;
  }
  const marlet_utf8::character c = marlet_utf8::read_character(in + i, length - i);
  // Every page's characters lie in the Basic Multilingual Plane.
  if (!c.well_formed || c.code_point >= 0x10000) return false;
  const uint8_t byte = table.byte_of[c.code_point];
  if (byte == 0) return false;
  out[w++] = byte;
  i += c.length;
  return true;
}

// Converts characters from in[i] on until i reaches stop (a character that begins before stop
// is taken whole) or one cannot be converted; false in that case.
inline bool utf8_to_page_steps(const uint8_t *in, size_t length, size_t stop,
                               const Utf8ToPageTable &table, uint8_t *out, size_t &i, size_t &w) {
  while (i < stop) {
    if (!utf8_to_page_step(in, length, table, out, i, w)) return false;
  }
  return true;
}

}  // namespace marlet_kernels
