#pragma once

// The bytes of one long line, read a second time: again from the input where it is a regular
// file, and otherwise kept as they pass, in memory up to a bound and past it in a temporary file
// of their own (unnamed, under $TMPDIR), so that memory stays bounded and the disk takes the
// rest.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace marletconv {

class LineReplay {
 public:
  // memory_bytes: how much of a kept line stays in memory.
  explicit LineReplay(std::size_t memory_bytes) : memory_bytes_(memory_bytes) {}
  LineReplay(const LineReplay &) = delete;
  LineReplay &operator=(const LineReplay &) = delete;
  ~LineReplay();

  // A new line, read again from fd at offset (a regular file), or kept when offset is -1.
  void start(int fd, long long offset);
  bool kept() const { return offset_ < 0; }

  enum class Failure {
    none,
    cannot_make,   // the temporary file could not be made
    cannot_write,  // nor written
    cannot_read,   // the input (or the temporary file, when kept) could not be read again
    changed,       // the input holds fewer bytes there than the first reading found
  };

  // The line's next bytes, when it is kept. False, errno set, when the temporary file cannot be
  // made or written (failure tells which).
  bool add(const char *bytes, std::size_t count);

  // count bytes of the line from at on, all of them given before: in memory, or read into
  // buffer (room for count). nullptr when they cannot be read (failure tells why, errno set).
  const char *read(std::uint64_t at, std::size_t count, char *buffer);

  Failure failure() const { return failure_; }
  // The folder of the temporary file, for messages.
  const std::string &folder() const { return folder_; }

 private:
  bool read_fully(int fd, char *buffer, std::size_t count, std::uint64_t at);

  std::size_t memory_bytes_;
  int fd_ = -1;
  long long offset_ = -1;
  std::vector<char> memory_;
  int file_ = -1;              // the temporary file, made for the first line that needs it
  std::uint64_t in_file_ = 0;  // bytes of the line in it
  std::string folder_;
  Failure failure_ = Failure::none;
};

}  // namespace marletconv
