#include "utf8_to_utf16.h"

#include <marlet_common/utf8_bytes.h>

namespace wincompat {
namespace {

constexpr WCHAR replacement = 0xFFFD;

}  // namespace

size_t utf8_to_utf16(const unsigned char *in, size_t length, WCHAR *out) {
  size_t units = 0;
  auto emit = [&](WCHAR unit) {
    if (out != nullptr) out[units] = unit;
    ++units;
  };
  size_t i = 0;
  while (i < length) {
    const unsigned char lead = in[i];
    if (lead < 0x80) {
      emit(lead);
      ++i;
      continue;
    }
    const marlet_utf8::lead_rule rule = marlet_utf8::rule_for(lead);
    if (rule.continuations < 0) {
      emit(replacement);
      ++i;
      continue;
    }
    unsigned code_point = marlet_utf8::lead_bits(lead, rule.continuations);
    int taken = 0;
    while (taken < rule.continuations && i + 1 + taken < length) {
      const unsigned char next = in[i + 1 + taken];
      const unsigned char low = taken == 0 ? rule.first_low : 0x80;
      const unsigned char high = taken == 0 ? rule.first_high : 0xBF;
      if (next < low || next > high) break;
      code_point = (code_point << 6) | (next & 0x3F);
      ++taken;
    }
    i += 1 + taken;
    if (taken < rule.continuations) {
      emit(replacement);  // the bytes that began well are replaced together
    } else if (code_point < 0x10000) {
      emit(static_cast<WCHAR>(code_point));
    } else {
      emit(static_cast<WCHAR>(0xD800 + ((code_point - 0x10000) >> 10)));
      emit(static_cast<WCHAR>(0xDC00 + ((code_point - 0x10000) & 0x3FF)));
    }
  }
  return units;
}

}  // namespace wincompat
