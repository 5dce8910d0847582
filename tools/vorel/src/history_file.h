#pragma once

// The prompt's history on the disk, shared by every session of the user. Each line entered is
// appended, under a lock on its folder, so that sessions keep each other's lines; once the file
// holds twice the lines kept, it is cut to the newest of them by a new file renamed over it,
// under the same lock. The file is opened once for each change, never through a link, and that
// open file is the one checked and written. A line that cannot be written whole (a full disk) is
// taken back, so that the file never ends inside a line. The form is libedit's, so that its H_LOAD
// reads it.

#include <cstddef>
#include <string>

namespace vorel {

class HistoryFile {
 public:
  // path: the file; kept: how many lines a session keeps.
  HistoryFile(std::string path, std::size_t kept) : path_(std::move(path)), kept_(kept) {}

  // The file opened for reading, its folders made for the user alone when missing: -1 when it
  // is not there, is not a regular file or is a link. The caller closes it.
  int open_for_loading() const;

  // Appends line; false when it could not be written (the file is as it was).
  bool append(const std::string &line) const;

  // A line in the file's form: the characters a line cannot hold, and the backslash, as octal
  // escapes.
  static std::string encoded(const std::string &line);

 private:
  void make_folders() const;
  // Cuts the locked file fd to the newest kept_ lines when it holds twice as many.
  void trim(int fd) const;

  std::string path_;
  std::size_t kept_;
};

}  // namespace vorel
