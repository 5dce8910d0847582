#include <marlet_common/utf8_bytes.h>
#include <marlet_kernels/kernels.h>

namespace marlet_kernels {

bool utf8_valid_plain(const unsigned char *in, size_t length) {
  size_t i = 0;
  while (i < length) {
    const unsigned char b = in[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    // The second byte's allowed range depends on the lead: this is what excludes overlong
    // forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4).
    const marlet_utf8::lead_rule rule = marlet_utf8::rule_for(b);
    if (rule.continuations < 0) return false;
    const size_t sequence = static_cast<size_t>(rule.continuations) + 1;
    if (length - i < sequence) return false;  // cut short by the end
    if (in[i + 1] < rule.first_low || in[i + 1] > rule.first_high) return false;
    for (size_t k = 2; k < sequence; ++k) {
      if (!marlet_utf8::is_continuation(in[i + k])) return false;
    }
    i += sequence;
  }
  return true;
}

bool utf8_valid_c_string_plain(const unsigned char *text) {
  return utf8_valid_in_pieces(text, utf8_valid_plain);
}

}  // namespace marlet_kernels
