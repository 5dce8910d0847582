#include "utf8_to_utf16.h"

namespace wincompat {
namespace {

constexpr WCHAR replacement = 0xFFFD;

// What a lead byte asks of the bytes after it: how many follow, and the range allowed for the
// first of them, which rules out overlong forms, surrogates and values past U+10FFFF.
struct lead_rule {
  int continuations;  // -1: the byte cannot begin a sequence
  unsigned char first_low, first_high;
};

lead_rule rule_for(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {1, 0x80, 0xBF};
  if (lead == 0xE0) return {2, 0xA0, 0xBF};
  if (lead == 0xED) return {2, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {2, 0x80, 0xBF};
  if (lead == 0xF0) return {3, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {3, 0x80, 0xBF};
  if (lead == 0xF4) return {3, 0x80, 0x8F};
  return {-1, 0, 0};
}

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
    const lead_rule rule = rule_for(lead);
    if (rule.continuations < 0) {
      emit(replacement);
      ++i;
      continue;
    }
    unsigned code_point = lead & (0x3F >> rule.continuations);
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
