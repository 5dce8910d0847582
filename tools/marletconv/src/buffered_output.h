#pragma once

// Bytes to a file descriptor through one buffer, so that short lines cost few system calls.

#include <cerrno>
#include <cstddef>
#include <memory>

namespace marletconv {

class BufferedOutput {
 public:
  // Writes to fd, which it does not close.
  explicit BufferedOutput(int fd, std::size_t size = 1 << 18);

  // False with errno set once a write has failed; every later call fails the same way.
  bool put(const char *bytes, std::size_t count);
  bool put(char byte) {
    if (used_ == size_) return put(&byte, 1);
    buffer_[used_++] = byte;
    return error_ == 0;
  }
  // Room for count bytes (at most capacity()) at the buffer's end, written out first if it
  // lacks that much; nullptr with errno set when that write failed. What is written there goes
  // out once taken(n) says how many of the bytes hold output.
  char *room(std::size_t count) {
    if (error_ != 0) {
      errno = error_;
      return nullptr;
    }
    if (count > size_ - used_ && !flush()) return nullptr;
    return buffer_.get() + used_;
  }
  void taken(std::size_t count) { used_ += count; }
  std::size_t capacity() const { return size_; }
  // A write has failed.
  bool failed() const { return error_ != 0; }
  // Writes what the buffer holds.
  bool flush();

 private:
  bool write_all(const char *bytes, std::size_t count);

  int fd_;
  // Left unset: a short output touches only the pages it fills.
  std::unique_ptr<char[]> buffer_;
  std::size_t size_;
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace marletconv
