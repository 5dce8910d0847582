/*
 * Wraps descriptor calls so that callers get finished work or an error in errno. Opening, reading,
 * syncing and truncating repeat through retried_on_interrupt; write_all has its own loop because
 * it must also go on after a short write, and close_file does not repeat at all. sync_folder
 * combines the opening, syncing and closing.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace program_support {

int open_file(const char *path, int flags, mode_t mode) noexcept {
  return retried_on_interrupt([&]() noexcept { return open(path, flags, mode); });
}

ssize_t read_some(int fd, void *buffer, std::size_t size) noexcept {
  return retried_on_interrupt([&]() noexcept { return read(fd, buffer, size); });
}

bool read_to_end(int fd, std::string &content) {
  struct stat status {};
  // The size is only a hint for the reservation: the loop below reads until read gives 0, so a
  // file that grows meanwhile is still read to its end.
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
    content.reserve(content.size() + static_cast<std::size_t>(status.st_size));
  static char buffer[65536];  // not on the stack, which may be small
  while (true) {
    const ssize_t got = read_some(fd, buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) return true;
    content.append(buffer, static_cast<std::size_t>(got));
  }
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
    // After a short write the rest follows: of 10 bytes with 4 taken, 6 go into the next round.
    next += wrote;
    count -= static_cast<std::size_t>(wrote);
  }
  return true;
}

bool sync_file(int fd) noexcept {
  return retried_on_interrupt([&]() noexcept { return fsync(fd); }) == 0;
}

bool close_file(int fd) noexcept {
  return close(fd) == 0 || errno == EINTR;
}

bool truncate_file(int fd, off_t size) noexcept {
  return retried_on_interrupt([&]() noexcept { return ftruncate(fd, size); }) == 0;
}

bool sync_folder(const char *folder) noexcept {
  const int fd = open_file(folder[0] != '\0' ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = sync_file(fd) || errno == EINVAL;
  // Closing may change errno, so the sync's error is kept across it.
  const int error_number = errno;
  const bool closed = close_file(fd);
  if (!synced) errno = error_number;
  return synced && closed;
}

}  // namespace program_support
