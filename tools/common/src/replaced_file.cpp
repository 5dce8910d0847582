#include "replaced_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "file_io.h"
#include "temporary_removal.h"

namespace program_support {

namespace {

// The folder that holds path, with its final slash ("" for the current folder).
std::string folder_of(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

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

}  // namespace

ReplacedFile::~ReplacedFile() {
  if (fd_ >= 0) close_file(fd_);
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
  struct stat old {};
  const bool exists = stat(path.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    fd_ = open_file(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    return fd_ >= 0;
  }
  if (exists) {
    if (access(path.c_str(), W_OK) != 0) return false;
    char *real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return false;
    target_ = real;
    std::free(real);
  } else if (errno != ENOENT || !name_to_create(path, target_)) {
    return false;
  }

  // In the target's folder, so that the rename stays on one file system.
  static unsigned long created = 0;
  const SignalsHeld held;
  for (int attempt = 0; attempt < 100; ++attempt) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::string name = folder_of(target_) + prefix_ + std::to_string(getpid()) + "-" +
                             std::to_string(++created) + "-" + std::to_string(now.tv_nsec);
    fd_ = open_file(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    if (fd_ < 0 && errno == EEXIST) continue;
    if (fd_ < 0) return false;
    temporary_ = name;
    if (!remove_on_signal(name.c_str())) {
      errno = ENOMEM;
      return false;
    }
    // The old file's owner where we may give it (EPERM: someone else's file, which ours
    // replaces), then its exact mode, which a change of owner may have cleared.
    return !exists || ((fchown(fd_, old.st_uid, old.st_gid) == 0 || errno == EPERM) &&
                       fchmod(fd_, old.st_mode & 07777) == 0);
  }
  errno = EEXIST;
  return false;
}

bool ReplacedFile::write(const void *bytes, std::size_t count) const {
  return write_all(fd_, bytes, count);
}

ReplacedFile::Failure ReplacedFile::commit() {
  if (!temporary_.empty() && !sync_file(fd_)) return Failure::write;
  const int fd = fd_;
  fd_ = -1;
  if (!close_file(fd)) return Failure::write;
  if (temporary_.empty()) return Failure::none;
  {
    const SignalsHeld held;
    int renamed;
    do {
      renamed = std::rename(temporary_.c_str(), target_.c_str());
    } while (renamed != 0 && errno == EINTR);
    if (renamed != 0) return Failure::replace;
    temporary_.clear();
    forget_temporary();
  }
  // So that a crash leaves the old file or the new one, never neither.
  const std::string folder = folder_of(target_);
  return sync_folder(folder.empty() ? "." : folder.c_str()) ? Failure::none : Failure::write;
}

}  // namespace program_support
