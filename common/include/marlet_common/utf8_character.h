#pragma once

// One character read from UTF-8 as Unicode defines it well-formed, for every plain decoder of
// the project: its code point and its length, or, where the bytes are malformed, how many of
// them one U+FFFD stands for (the longest start of a character there, at least one byte).

#include <cstddef>

#include "utf8_bytes.h"

namespace marlet_utf8 {

struct character {
  char32_t code_point;  // 0 when malformed
  std::size_t length;   // bytes it takes, or of the malformed part to skip
  bool well_formed;
};

// The character at text[0], of available bytes (at least one); reads no byte past them.
constexpr character read_character(const unsigned char *text, std::size_t available) {
  const unsigned char lead = text[0];
  if (is_ascii(lead)) return {lead, 1, true};
  const lead_rule rule = rule_for(lead);
  if (rule.continuations < 0) return {0, 1, false};
  char32_t value = lead_bits(lead, rule.continuations);
  const auto length = static_cast<std::size_t>(rule.continuations) + 1;
  for (std::size_t k = 1; k < length; ++k) {
    if (k >= available) return {0, k, false};
    const unsigned char next = text[k];
    const bool fits =
        k == 1 ? next >= rule.first_low && next <= rule.first_high : is_continuation(next);
    if (!fits) return {0, k, false};
    value = (value << 6) | (next & 0x3F);
  }
  return {value, length, true};
}

}  // namespace marlet_utf8
