#include "file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace program_support {

int open_file(const char *path, int flags, mode_t mode) noexcept {
  int fd;
  do {
    fd = open(path, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t read_some(int fd, void *buffer, std::size_t size) noexcept {
  ssize_t got;
  do {
    got = read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  return got;
}

bool write_all(int fd, const void *bytes, std::size_t count) noexcept {
  const char *next = static_cast<const char *>(bytes);
  while (count > 0) {
    const ssize_t wrote = write(fd, next, count);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = EIO;
      return false;
    }
    next += wrote;
    count -= static_cast<std::size_t>(wrote);
  }
  return true;
}

bool sync_file(int fd) noexcept {
  int result;
  do {
    result = fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool close_file(int fd) noexcept {
  return close(fd) == 0 || errno == EINTR;
}

bool truncate_file(int fd, off_t size) noexcept {
  int result;
  do {
    result = ftruncate(fd, size);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

bool sync_folder(const char *folder) noexcept {
  const int fd = open_file(folder[0] != '\0' ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = sync_file(fd) || errno == EINVAL;
  const int error_number = errno;
  const bool closed = close_file(fd);
  if (!synced) errno = error_number;
  return synced && closed;
}

}  // namespace program_support
