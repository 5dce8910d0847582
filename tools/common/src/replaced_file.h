#pragma once

// A file written as a new file beside the one it replaces, which takes the old one's place only
// once it is whole: on any failure, and when a hangup, interrupt or termination ends the
// program, the old file stays as it was and the new one is removed. A link is followed, never
// replaced: the file it names gets the text, and is created when only the link exists.

#include <cstddef>
#include <string>

namespace program_support {

class ReplacedFile {
 public:
  // temporary_prefix begins the hidden name of the new file (".writelines-", say).
  explicit ReplacedFile(std::string temporary_prefix) : prefix_(std::move(temporary_prefix)) {}
  ReplacedFile(const ReplacedFile &) = delete;
  ReplacedFile &operator=(const ReplacedFile &) = delete;
  // Closes and removes the new file unless it has replaced the old one.
  ~ReplacedFile();

  // Creates the new file for path, with the old file's owner (where we may give it) and mode, or
  // what the umask allows when there is none. A device, a pipe or a terminal is opened where it
  // is: there is nothing to keep, and replacing it would be wrong. A file that we may not write
  // stays as it is, though its folder would let us replace it. False with errno set.
  bool open(const std::string &path);
  int fd() const { return fd_; }

  // Writes all of bytes; false with errno set.
  bool write(const void *bytes, std::size_t count) const;

  enum class Failure { none, write, replace };
  // Puts the new file on the disk, closes it, renames it over the old one and puts the folder's
  // new entry on the disk. Failure::write when the text may not have reached the disk (the old
  // file stands unless the folder's sync failed after the rename), Failure::replace when the
  // rename failed (the old file stands); errno is set.
  Failure commit();

 private:
  std::string prefix_;
  std::string target_;     // the file to replace, links followed
  std::string temporary_;  // empty when writing in place, and once renamed
  int fd_ = -1;
};

}  // namespace program_support
