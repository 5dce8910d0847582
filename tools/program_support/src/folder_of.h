#pragma once

#include <string>

namespace program_support {

// The folder part of path, with its final slash ("" when path names a file of the current
// folder).
inline std::string folder_of(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace program_support
