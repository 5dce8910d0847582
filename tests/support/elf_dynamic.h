#pragma once

// Reads the dynamic section as readelf -dW prints it, one entry a line.

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace marlet_test {

// The number on the line of the entry tagged "(TAG)": a size ("8 (bytes)") or an address
// ("0x4d50"). Nothing when no line has the tag, or the tag's own line holds no number; the
// lines after it are never read.
inline std::optional<unsigned long long> dynamic_value(const std::string &readelf_output,
                                                       const std::string &tag) {
  const std::string marker = "(" + tag + ")";
  std::istringstream lines(readelf_output);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    const std::string rest = line.substr(at + marker.size());
    char *end = nullptr;
    const unsigned long long value = std::strtoull(rest.c_str(), &end, 0);
    if (end == rest.c_str()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

}  // namespace marlet_test
