#pragma once

// Paths that stand for an open descriptor rather than a file: /dev/stdout, /dev/fd/N,
// /proc/self/fd/N, /proc/PID/fd/N, and links to them. Writing to such a path means writing to the
// stream the descriptor holds, at its place in it; replacing what the link leads to would cut
// the stream off from what it already holds and from what others write to it after.

#include <string>

namespace program_support {

struct DescriptorPath {
  bool found = false;  // the path, its links followed, is an entry of a descriptor folder
  bool ours = false;   // the folder is this process's own
  int fd = -1;         // the entry's number, when it is ours
};

DescriptorPath descriptor_path(const std::string &path);

}  // namespace program_support
