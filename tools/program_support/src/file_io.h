#pragma once

// Calls on file descriptors that retry what a signal interrupted, so that EINTR never reaches a
// user as a failure.

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace program_support {

// call() again while it fails (-1) with EINTR; its last result.
template <typename Call>
auto retried_on_interrupt(Call call) noexcept(noexcept(call())) -> decltype(call()) {
  decltype(call()) result;
  do {
    result = call();
  } while (result == -1 && errno == EINTR);
  return result;
}

// open(2), retried on EINTR.
int open_file(const char *path, int flags, mode_t mode = 0) noexcept;

// read(2), retried on EINTR: the count read, 0 at the end, -1 with errno set.
ssize_t read_some(int fd, void *buffer, std::size_t size) noexcept;

// Appends what fd holds from where it stands to its end to content; false with errno set when
// it cannot be read (a folder included). A regular file is read into one block of its size, so
// that a text needs no more memory than itself. Throws std::bad_alloc or std::length_error when
// the text does not fit in memory.
bool read_to_end(int fd, std::string &content);

// Writes all count bytes; false with errno set (EIO when the descriptor took nothing).
bool write_all(int fd, const void *bytes, std::size_t count) noexcept;

// fsync(2), retried on EINTR.
bool sync_file(int fd) noexcept;

// close(2). On EINTR the descriptor is closed all the same (Linux), so that is success; it is
// never closed twice.
bool close_file(int fd) noexcept;

// ftruncate(2), retried on EINTR.
bool truncate_file(int fd, off_t size) noexcept;

// Puts the folder's entries (a rename into it) on the disk ("" is the current folder). A file
// system that cannot sync a folder (EINVAL) has nothing more to do. False with errno set.
bool sync_folder(const char *folder) noexcept;

}  // namespace program_support
