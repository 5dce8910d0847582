#pragma once

// Inputs that the reference comparisons run through: exhaustive short strings, the lines of the
// stress-test file, and seeded random strings weighted towards the bytes that matter.

#include <random>
#include <string>
#include <vector>

#include "read_file.h"

// Every string of one byte, every string of two bytes, and every lead byte against every next
// byte with a character after them. No zero bytes: the strings are C strings.
inline std::vector<std::string> exhaustive_short_inputs() {
  std::vector<std::string> inputs;
  for (int a = 1; a < 256; ++a) {
    inputs.emplace_back(1, static_cast<char>(a));
    for (int b = 1; b < 256; ++b) {
      inputs.push_back({static_cast<char>(a), static_cast<char>(b)});
      inputs.push_back({static_cast<char>(a), static_cast<char>(b), 'q'});
    }
  }
  return inputs;
}

// The stress-test file's lines (split on LF, bytes kept as they are); empty when it is missing.
inline std::vector<std::string> stress_test_lines() {
  const std::string all = read_file(MARLET_TESTDATA "/UTF-8-test.txt");
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    // A C string ends at its first zero byte, as it would for any caller.
    line = line.substr(0, line.find('\0'));
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Random strings of up to max_length bytes. Half of them are built from well-formed pieces
// (ASCII, two-, three- and four-byte characters), with an occasional stray byte, so that the
// long valid runs that fast paths take are exercised along with plain noise.
inline std::vector<std::string> random_inputs(size_t count, size_t max_length, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> inputs;
  inputs.reserve(count);
  auto byte_in = [&](int low, int high) {
    return static_cast<char>(std::uniform_int_distribution<int>(low, high)(rng));
  };
  for (size_t n = 0; n < count; ++n) {
    const size_t target = std::uniform_int_distribution<size_t>(0, max_length)(rng);
    std::string s;
    const bool structured = (n % 2) == 0;
    while (s.size() < target) {
      if (!structured) {
        s += byte_in(1, 255);
        continue;
      }
      const int pick = std::uniform_int_distribution<int>(0, 99)(rng);
      if (pick < 60) {
        s += byte_in(0x20, 0x7E);
      } else if (pick < 85) {
        s += byte_in(0xC2, 0xDF), s += byte_in(0x80, 0xBF);
      } else if (pick < 93) {
        s += byte_in(0xE1, 0xEC), s += byte_in(0x80, 0xBF), s += byte_in(0x80, 0xBF);
      } else if (pick < 97) {
        s += byte_in(0xF1, 0xF3), s += byte_in(0x80, 0xBF), s += byte_in(0x80, 0xBF),
            s += byte_in(0x80, 0xBF);
      } else {
        s += byte_in(1, 255);
      }
    }
    inputs.push_back(s);
  }
  return inputs;
}
