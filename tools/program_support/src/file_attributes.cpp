#include "file_attributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace program_support {

namespace {

// The value of attribute name of the file at path; false with errno set.
bool attribute_value(const std::string &path, const char *name, std::vector<char> &value) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = getxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = getxattr(path.c_str(), name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // ERANGE: it grew meanwhile
  }
  return false;
}

bool attribute_names(const std::string &path, std::vector<char> &names) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const ssize_t size = listxattr(path.c_str(), nullptr, 0);
    if (size < 0) return false;
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = listxattr(path.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

}  // namespace

bool give_attributes_of(const std::string &path, const struct stat &old, int fd) noexcept {
  // The owner first: a change of owner clears the set-user and set-group bits of the mode.
  if (fchown(fd, old.st_uid, old.st_gid) != 0 || fchmod(fd, old.st_mode & 07777) != 0) return false;
  try {
    std::vector<char> names, value;
    if (!attribute_names(path, names)) return errno == ENOTSUP;  // none on this file system
    for (std::size_t at = 0; at < names.size(); at += std::strlen(&names[at]) + 1) {
      const char *name = &names[at];
      if (!attribute_value(path, name, value)) return false;
      if (fsetxattr(fd, name, value.data(), value.size(), 0) != 0) return false;
    }
  } catch (const std::bad_alloc &) {
    errno = ENOMEM;
    return false;
  }
  return true;
}

}  // namespace program_support
