/*
 * Reads one character from its lead byte, whose rule gives the number of continuation bytes and
 * the range of the first; each adds six bits. The caller must keep i below n, since text[i] is
 * read unchecked.
 */
#include "utf8_character.h"

#include <marlet_common/utf8_bytes.h>

namespace marletconv {

Character utf8_character(const unsigned char *text, std::size_t i, std::size_t n) {
  const unsigned char lead = text[i];
  if (marlet_utf8::is_ascii(lead)) return {lead, 1, true};
  const marlet_utf8::lead_rule rule = marlet_utf8::rule_for(lead);
  if (rule.continuations < 0) return {0, 1, false};
  char32_t value = marlet_utf8::lead_bits(lead, rule.continuations);
  for (std::size_t k = 1; k <= static_cast<std::size_t>(rule.continuations); ++k) {
    if (i + k >= n) return {0, k, false};
    const unsigned char next = text[i + k];
    const bool fits = k == 1 ? next >= rule.first_low && next <= rule.first_high
                             : marlet_utf8::is_continuation(next);
    // The byte that fails is not counted, so it can begin the next character: E2 82 41 gives
    // length 2, and 41 is read next.
    if (!fits) return {0, k, false};
    value = (value << 6) | (next & 0x3F);
  }
  return {value, static_cast<std::size_t>(rule.continuations) + 1, true};
}

}  // namespace marletconv
