#pragma once

// A whole file's bytes, for a test to compare: empty when it cannot be read.

#include <fstream>
#include <iterator>
#include <string>

inline std::string read_file(const std::string &path) {
  std::ifstream input(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}
