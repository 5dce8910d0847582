#pragma once

// A file written so that it is never left half-written: the new text goes to a file of its own,
// which takes the old one's place only once it is whole. On any failure, and when a hangup,
// interrupt or termination ends the program before then, the old file stays as it was and the
// new one is gone; the new one has no name until it is whole where the file system allows, so
// that not even SIGKILL leaves it behind.
//
// Nothing about an existing file changes but its content. Where the new file cannot be given
// the old one's owner, group, mode and extended attributes (another user's file), where it
// cannot be made beside it (a folder we may not write), or where the old file has other names
// (hard links), the whole new text is copied over the old file instead, while a copy of the old
// content is kept beside it (or in $TMPDIR) until the new text is written (and on the disk, when
// so asked); it is put back if that fails.
//
// A link is followed, never replaced: the file it names gets the text, and is created when only
// the link exists. A device, a pipe, a terminal, or a path that names an open descriptor
// (/dev/stdout, /dev/fd/N) is written where it is.

#include <sys/stat.h>

#include <cstddef>
#include <string>

namespace program_support {

class ReplacedFile {
 public:
  // Whether the new text is put on the disk (fsync, and the folder's after the rename) before
  // commit() returns, so that even a crash of the system leaves the old file or the new one.
  // Without it the replacement is still whole against any failure or signal of the program, and
  // costs what a plain write costs.
  enum class Sync { to_disk, none };

  // temporary_prefix begins the hidden names of the files made beside the old one
  // (".writelines-", say).
  explicit ReplacedFile(std::string temporary_prefix, Sync sync = Sync::to_disk)
      : prefix_(std::move(temporary_prefix)), sync_(sync) {}
  ReplacedFile(const ReplacedFile &) = delete;
  ReplacedFile &operator=(const ReplacedFile &) = delete;
  // Closes and removes the new file unless it has taken the old one's place.
  ~ReplacedFile();

  // Prepares the new file for path. A file that we may not write stays as it is, though its
  // folder would let us replace it. False with errno set.
  bool open(const std::string &path);
  int fd() const { return fd_; }

  // Writes all of bytes; false with errno set.
  bool write(const void *bytes, std::size_t count) const;

  enum class Failure { none, write, replace };
  // Puts the new text in the old one's place (on the disk first, under Sync::to_disk). The
  // hangup, interrupt and termination signals are held while it does, so that once the old file
  // begins to give way the new one is finished. Failure::write when the text may not have been
  // written whole (the old file stands, unless the folder's sync failed after the rename),
  // Failure::replace when the rename failed (the old file stands); errno is set.
  Failure commit();

  // A signal that came while commit() held the signals and that would have ended the program:
  // taken, so that the program can finish as it chooses now that the file is whole (0: none).
  int signal_held_over() const { return held_over_; }
  // Where the old content stays when the new text could not be copied over the old file and the
  // old content could not be put back either ("" otherwise).
  const std::string &kept_copy() const { return kept_copy_; }

 private:
  enum class Route {
    in_place,   // written where it is: a device, a pipe, an open descriptor
    rename,     // a new file renamed over the old one
    overwrite,  // a new file copied over the old one
  };
  bool open_existing(const struct stat &old);
  // Takes file as the new file, known to the signals' handler while it has a name.
  bool write_to(const struct TemporaryFile &file);
  Failure rename_over();
  Failure copy_over();

  // fsync(2) of fd under Sync::to_disk; true without it.
  bool synced(int fd) const;

  std::string prefix_;
  Sync sync_;
  Route route_ = Route::in_place;
  std::string target_;     // the file to replace, links followed
  std::string temporary_;  // the new file's name while it has one
  int fd_ = -1;            // what the text is written to
  int target_fd_ = -1;     // the old file, under Route::overwrite
  int held_over_ = 0;
  std::string kept_copy_;
};

}  // namespace program_support
