#pragma once

// The file that -o names, written as a new file beside it that takes its place only once it is
// whole: on any failure the old file stays as it was and the new one is removed.

#include <string>

namespace marletconv {

class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile &) = delete;
  ReplacingFile &operator=(const ReplacingFile &) = delete;
  // Closes and removes the new file unless it has replaced the old one.
  ~ReplacingFile();

  // Creates the new file for path (with the old file's mode, when there is one). A device or
  // a pipe is opened where it is: there is nothing to keep, and replacing it would be wrong.
  // False with errno set.
  bool open(const std::string &path);
  int fd() const { return fd_; }

  // Puts what was written on the disk, closes it and renames it over the old file. False with
  // errno set; the old file then stands.
  bool commit();

 private:
  std::string target_;     // the file to replace (a link followed)
  std::string temporary_;  // empty when writing in place
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace marletconv
