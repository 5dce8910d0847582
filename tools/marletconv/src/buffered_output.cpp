/*
 * Collects output in one buffer and writes it to the descriptor when more bytes do not fit or
 * flush is called. The first write error stays in error_ and stops all later writing. Destruction
 * does not flush, so the caller must flush at the end.
 */
#include "buffered_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace marletconv {

BufferedOutput::BufferedOutput(int fd, std::size_t size)
    : fd_(fd), buffer_(new char[size < 1 ? 1 : size]), size_(size < 1 ? 1 : size) {}

bool BufferedOutput::write_all(const char *bytes, std::size_t count) {
  if (error_ != 0) {
    errno = error_;
    return false;
  }
  while (count > 0) {
    const ssize_t wrote = write(fd_, bytes, count);
    if (wrote < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as EIO, since retrying it could loop forever.
    if (wrote <= 0) {
      error_ = wrote < 0 ? errno : EIO;
      errno = error_;
      return false;
    }
    bytes += wrote;
    count -= static_cast<std::size_t>(wrote);
  }
  return true;
}

bool BufferedOutput::put(const char *bytes, std::size_t count) {
  if (count <= size_ - used_) {
    std::memcpy(buffer_.get() + used_, bytes, count);
    used_ += count;
    return error_ == 0;
  }
  if (!flush()) return false;
  // What would fill the buffer on its own goes out directly.
  if (count >= size_) return write_all(bytes, count);
  std::memcpy(buffer_.get(), bytes, count);
  used_ = count;
  return true;
}

bool BufferedOutput::flush() {
  const std::size_t count = used_;
  // Emptied before writing, so a failed write drops these bytes.
  used_ = 0;
  return write_all(buffer_.get(), count);
}

}  // namespace marletconv
