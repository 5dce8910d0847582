#pragma once

// Texts for the kernel tests: runs of the kinds the vector kernels take, and faults to drop into
// them.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <hex_dump.h>
#include <placed_input.h>

namespace kernel_inputs {

// n bytes of one kind of text, cut wherever n falls (possibly inside a character).
enum class RunKind { ascii, two_byte, french, three_byte, four_byte };

inline std::string run_of(RunKind kind, size_t n, unsigned seed = 1) {
  static const char *const two_byte[] = {"\xC3\xA9", "\xC3\xA8", "\xC3\xA0", "\xC2\xA0",
                                         "\xC3\xBF", "\xC2\x80", "\xC5\x92", "\xDF\xBF"};
  static const char *const three_byte[] = {"\xE2\x82\xAC", "\xE6\x97\xA5", "\xEF\xBF\xBD",
                                           "\xE0\xA0\x80", "\xED\x9F\xBF"};
  static const char *const four_byte[] = {"\xF0\x9F\x98\x80", "\xF0\x90\x80\x80",
                                          "\xF4\x8F\xBF\xBF", "\xF3\xA0\x80\x81"};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) {
    const unsigned r = rng();
    switch (kind) {
      case RunKind::ascii:
        s += static_cast<char>(0x20 + r % 0x5F);
        break;
      case RunKind::two_byte:
        s += two_byte[r % 8];
        break;
      case RunKind::french:  // about one byte in fourteen in a two-byte character
        if (r % 27 == 0) {
          s += two_byte[(r >> 8) % 3];
        } else {
          s += static_cast<char>(0x20 + (r >> 8) % 0x5F);
        }
        break;
      case RunKind::three_byte:
        s += three_byte[r % 5];
        break;
      case RunKind::four_byte:
        s += four_byte[r % 4];
        break;
    }
  }
  s.resize(n);
  return s;
}

inline const std::vector<RunKind> &all_run_kinds() {
  static const std::vector<RunKind> kinds = {RunKind::ascii, RunKind::two_byte, RunKind::french,
                                             RunKind::three_byte, RunKind::four_byte};
  return kinds;
}

// The same text with whole characters only (cut at a character boundary below n).
inline std::string whole_run_of(RunKind kind, size_t n, unsigned seed = 1) {
  std::string s = run_of(kind, n, seed);
  size_t end = s.size();
  while (end > 0 && (static_cast<unsigned char>(s[end - 1]) & 0xC0) == 0x80) --end;
  if (end > 0 && static_cast<unsigned char>(s[end - 1]) >= 0xC0) {
    // The last lead's sequence is complete only if it has all its continuation bytes.
    const unsigned char lead = static_cast<unsigned char>(s[end - 1]);
    const size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (s.size() - (end - 1) < need) s.resize(end - 1);
  }
  return s;
}

// Random text: mostly runs of the kinds above, with stray bytes of any value but zero.
inline std::string random_text(std::mt19937 &rng, size_t max_length) {
  const size_t target = std::uniform_int_distribution<size_t>(0, max_length)(rng);
  std::string s;
  while (s.size() < target) {
    const unsigned pick = rng() % 100;
    if (pick < 8) {
      s += static_cast<char>(1 + rng() % 255);
    } else {
      const RunKind kind = all_run_kinds()[rng() % all_run_kinds().size()];
      s += whole_run_of(kind, 1 + rng() % 80, rng());
    }
  }
  s.resize(target);
  return s;
}

using ::hex;
using ::PlacedInput;

}  // namespace kernel_inputs
