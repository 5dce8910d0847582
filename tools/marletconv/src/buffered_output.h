#pragma once

// Bytes to a file descriptor through one buffer, so that short lines cost few system calls.

#include <cerrno>
#include <cstddef>
#include <vector>

namespace marletconv {

class BufferedOutput {
 public:
  // Writes to fd, which it does not close.
  explicit BufferedOutput(int fd, std::size_t size = 1 << 18);

  // False with errno set once a write has failed; every later call fails the same way.
  bool put(const char *bytes, std::size_t count);
  bool put(char byte) {
    if (used_ == buffer_.size()) return put(&byte, 1);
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
    if (count > buffer_.size() - used_ && !flush()) return nullptr;
    return buffer_.data() + used_;
  }
  void taken(std::size_t count) { used_ += count; }
  std::size_t capacity() const { return buffer_.size(); }
  // A write has failed.
  bool failed() const { return error_ != 0; }
  // Writes what the buffer holds.
  bool flush();

 private:
  bool write_all(const char *bytes, std::size_t count);

  int fd_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace marletconv
