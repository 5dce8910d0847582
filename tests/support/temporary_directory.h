#pragma once

// Where tests, benchmarks and fuzz targets make their files: $TMPDIR, or /tmp when it is unset
// or empty.

#include <cstdlib>
#include <string>

namespace marlet_test {

inline std::string temporary_directory() {
  const char *folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// A name for mkdtemp or mkstemp in that folder: prefix followed by XXXXXX.
inline std::string temporary_pattern(const std::string &prefix) {
  return temporary_directory() + "/" + prefix + "XXXXXX";
}

}  // namespace marlet_test
