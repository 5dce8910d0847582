#include "replaced_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "descriptor_path.h"
#include "file_attributes.h"
#include "file_io.h"
#include "folder_of.h"
#include "temporary_file.h"
#include "temporary_removal.h"

namespace program_support {

namespace {

// The name that a file written through path gets when path names no file: path itself, or the
// name at the end of the chain of links that starts at it (as a shell's > would create it).
// False with errno set when the chain cannot be followed.
bool name_to_create(const std::string &path, std::string &name) {
  name = path;
  for (int links = 0; links < 40; ++links) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0) return errno == ENOENT;
    if (!S_ISLNK(status.st_mode)) {
      errno = EEXIST;  // it came into being meanwhile
      return false;
    }
    char content[PATH_MAX];
    const ssize_t length = readlink(name.c_str(), content, sizeof content);
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) == sizeof content) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string next(content, static_cast<std::size_t>(length));
    name = next.front() == '/' ? next : folder_of(name) + next;
  }
  errno = ELOOP;
  return false;
}

// Whether making a file in a folder failed for want of the right to.
bool not_allowed(int error_number) {
  return error_number == EACCES || error_number == EPERM;
}

// Copies all of from's content over the start of to, and cuts to there. False with errno set.
bool copy_content(int from, int to) {
  if (lseek(from, 0, SEEK_SET) != 0 || lseek(to, 0, SEEK_SET) != 0) return false;
  constexpr std::size_t piece = 1 << 20;
  const std::unique_ptr<char[]> buffer(new (std::nothrow) char[piece]);
  if (!buffer) {
    errno = ENOMEM;
    return false;
  }
  off_t copied = 0;
  while (true) {
    const ssize_t got = read_some(from, buffer.get(), piece);
    if (got < 0) return false;
    if (got == 0) break;
    if (!write_all(to, buffer.get(), static_cast<std::size_t>(got))) return false;
    copied += got;
  }
  return truncate_file(to, copied);
}

}  // namespace

bool ReplacedFile::synced(int fd) const {
  return sync_ == Sync::none || sync_file(fd);
}

ReplacedFile::~ReplacedFile() {
  if (fd_ >= 0) close_file(fd_);
  if (target_fd_ >= 0) close_file(target_fd_);
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    forget_temporary();
  }
}

bool ReplacedFile::open(const std::string &path) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  if (const DescriptorPath descriptor = descriptor_path(path); descriptor.found) {
    // Our own descriptor is written through a copy of it, at its place in its stream (appended
    // to where it was opened so); another process's is opened afresh, and appended to.
    fd_ = descriptor.ours ? fcntl(descriptor.fd, F_DUPFD_CLOEXEC, 3)
                          : open_file(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    return fd_ >= 0;
  }
  struct stat old {};
  if (stat(path.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) {
      fd_ = open_file(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
      return fd_ >= 0;
    }
    if (access(path.c_str(), W_OK) != 0) return false;
    char *real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return false;
    target_ = real;
    std::free(real);
    return open_existing(old);
  }
  if (errno != ENOENT || !name_to_create(path, target_)) return false;
  route_ = Route::rename;
  TemporaryFile file;
  const SignalsHeld held;  // so that a file made with a name is known to the signals' handler
  return make_temporary_file(folder_of(target_), prefix_, 0666, file) && write_to(file);
}

bool ReplacedFile::open_existing(const struct stat &old) {
  const SignalsHeld held;
  // Renamed over the old file where the new one can be all the old one was.
  if (old.st_nlink == 1) {
    TemporaryFile file;
    if (make_temporary_file(folder_of(target_), prefix_, 0600, file)) {
      if (give_attributes_of(target_, old, file.fd)) {
        route_ = Route::rename;
        return write_to(file);
      }
      if (!file.name.empty()) unlink(file.name.c_str());
      close_file(file.fd);
    } else if (!not_allowed(errno)) {
      return false;
    }
  }
  // Copied over it otherwise: the old file is opened now, so that a file we cannot write or
  // read (for the copy of its content) is told of before anything is written.
  route_ = Route::overwrite;
  target_fd_ = open_file(target_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (target_fd_ < 0) return false;
  TemporaryFile file;
  std::string where;
  return make_temporary_file_near(folder_of(target_), prefix_, 0600, file, where) && write_to(file);
}

bool ReplacedFile::write_to(const TemporaryFile &file) {
  fd_ = file.fd;
  temporary_ = file.name;
  if (!temporary_.empty() && !remove_on_signal(temporary_.c_str())) {
    errno = ENOMEM;
    return false;
  }
  return true;
}

bool ReplacedFile::write(const void *bytes, std::size_t count) const {
  return write_all(fd_, bytes, count);
}

ReplacedFile::Failure ReplacedFile::commit() {
  switch (route_) {
    case Route::in_place: {
      const int fd = fd_;
      fd_ = -1;
      return close_file(fd) ? Failure::none : Failure::write;
    }
    case Route::rename:
      return rename_over();
    case Route::overwrite:
      return copy_over();
  }
  return Failure::write;
}

ReplacedFile::Failure ReplacedFile::rename_over() {
  if (!synced(fd_)) return Failure::write;
  const SignalsHeld held;
  const std::string folder = folder_of(target_);
  if (temporary_.empty()) {
    TemporaryFile file{fd_, {}};
    if (!name_temporary_file(folder, prefix_, file) || !write_to(file)) return Failure::replace;
  }
  const int fd = fd_;
  fd_ = -1;
  if (!close_file(fd)) return Failure::write;
  if (retried_on_interrupt([&] { return std::rename(temporary_.c_str(), target_.c_str()); }) != 0)
    return Failure::replace;
  temporary_.clear();
  forget_temporary();
  // So that a crash leaves the old file or the new one, never neither.
  if (sync_ == Sync::to_disk && !sync_folder(folder.c_str())) return Failure::write;
  held_over_ = take_held_ending_signal();
  return Failure::none;
}

ReplacedFile::Failure ReplacedFile::copy_over() {
  const SignalsHeld held;
  // The copy of the old content, named and on the disk before the old file is touched: should
  // the program be killed while it writes over the file, the copy is what the file held.
  const std::string copy_prefix = prefix_ + "old-";
  TemporaryFile copy;
  std::string copy_folder;
  if (!make_temporary_file_near(folder_of(target_), copy_prefix, 0600, copy, copy_folder))
    return Failure::write;
  const auto drop_copy = [&copy] {
    const int error_number = errno;
    if (!copy.name.empty()) unlink(copy.name.c_str());
    close_file(copy.fd);
    errno = error_number;
  };
  if (!copy_content(target_fd_, copy.fd) || !synced(copy.fd) ||
      (copy.name.empty() && !name_temporary_file(copy_folder, copy_prefix, copy)) ||
      (sync_ == Sync::to_disk && !sync_folder(copy_folder.c_str()))) {
    drop_copy();
    return Failure::write;
  }
  if (copy_content(fd_, target_fd_) && synced(target_fd_)) {
    drop_copy();
    const int fd = target_fd_;
    target_fd_ = -1;
    if (!close_file(fd)) return Failure::write;
    if (!temporary_.empty()) {
      unlink(temporary_.c_str());
      temporary_.clear();
      forget_temporary();
    }
    held_over_ = take_held_ending_signal();
    return Failure::none;
  }
  const int error_number = errno;
  if (copy_content(copy.fd, target_fd_) && synced(target_fd_))
    drop_copy();
  else
    kept_copy_ = copy.name;
  errno = error_number;
  return Failure::write;
}

}  // namespace program_support
