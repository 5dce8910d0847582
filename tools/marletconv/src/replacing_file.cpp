#include "replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace marletconv {

namespace {

std::string folder_of(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

mode_t creation_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

ReplacingFile::~ReplacingFile() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty() && !committed_) unlink(temporary_.c_str());
}

bool ReplacingFile::open(const std::string &path) {
  if (path.empty()) {
    errno = ENOENT;
    return false;
  }
  struct stat old {};
  const bool exists = stat(path.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    return fd_ >= 0;
  }
  // A file that we may not write stays as it is, though its folder would let us replace it.
  if (exists && access(path.c_str(), W_OK) != 0) return false;
  target_ = path;
  if (exists) {
    if (char *real = realpath(path.c_str(), nullptr)) {
      target_ = real;
      std::free(real);
    }
  }
  // In the target's folder, so that the rename stays on one file system.
  std::string name = folder_of(target_) + ".marletconv-XXXXXX";
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return false;
  temporary_ = name;
  // The old file's owner where we may give it (EPERM: someone else's file, which ours replaces),
  // and its mode; a new file gets what the umask allows.
  if (exists && fchown(fd_, old.st_uid, old.st_gid) != 0 && errno != EPERM) return false;
  return fchmod(fd_, exists ? old.st_mode & 07777 : creation_mode()) == 0;
}

bool ReplacingFile::commit() {
  if (!temporary_.empty() && fsync(fd_) != 0) return false;
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) return false;
  if (temporary_.empty()) return true;
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) return false;
  committed_ = true;
  return true;
}

}  // namespace marletconv
