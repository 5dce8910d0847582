#include "line_replay.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <file_io.h>
#include <temporary_file.h>

namespace marletconv {

LineReplay::~LineReplay() {
  if (file_ >= 0) program_support::close_file(file_);
}

void LineReplay::start(int fd, long long offset) {
  fd_ = fd;
  offset_ = offset;
  memory_.clear();
  in_file_ = 0;
  failure_ = Failure::none;
}

bool LineReplay::add(const char *bytes, std::size_t count) {
  if (!kept() || count == 0) return true;
  // The whole bound at once: only the pages written to are memory, and no copy is made.
  if (memory_.capacity() == 0) memory_.reserve(memory_bytes_);
  const std::size_t to_memory = std::min(count, memory_bytes_ - memory_.size());
  memory_.insert(memory_.end(), bytes, bytes + to_memory);
  bytes += to_memory;
  count -= to_memory;
  if (count == 0) return true;
  if (file_ < 0) {
    folder_ = program_support::temporary_folder();
    program_support::TemporaryFile file;
    if (!program_support::make_temporary_file(folder_, ".marletconv-line-", 0600, file)) {
      failure_ = Failure::cannot_make;
      return false;
    }
    // A named one goes at once: the descriptor is all that reads it.
    if (!file.name.empty()) unlink(file.name.c_str());
    file_ = file.fd;
  }
  // Each line writes over the one before, from the file's start; the reads leave the file's
  // offset where the writes put it.
  if ((in_file_ > 0 || lseek(file_, 0, SEEK_SET) == 0) &&
      program_support::write_all(file_, bytes, count)) {
    in_file_ += count;
    return true;
  }
  failure_ = Failure::cannot_write;
  return false;
}

bool LineReplay::read_fully(int fd, char *buffer, std::size_t count, std::uint64_t at) {
  while (count > 0) {
    const ssize_t got = program_support::retried_on_interrupt(
        [&] { return pread(fd, buffer, count, static_cast<off_t>(at)); });
    if (got <= 0) {
      failure_ = got == 0 ? Failure::changed : Failure::cannot_read;
      if (got == 0) errno = EIO;
      return false;
    }
    buffer += got;
    count -= static_cast<std::size_t>(got);
    at += static_cast<std::uint64_t>(got);
  }
  return true;
}

const char *LineReplay::read(std::uint64_t at, std::size_t count, char *buffer) {
  if (!kept()) {
    return read_fully(fd_, buffer, count, static_cast<std::uint64_t>(offset_) + at) ? buffer
                                                                                    : nullptr;
  }
  const std::uint64_t held = memory_.size();
  if (at + count <= held) return memory_.data() + at;
  std::size_t from_memory = 0;
  if (at < held) {
    from_memory = static_cast<std::size_t>(held - at);
    std::memcpy(buffer, memory_.data() + at, from_memory);
  }
  // The temporary file was written whole: a short read there is a failure to read it.
  if (!read_fully(file_, buffer + from_memory, count - from_memory, at + from_memory - held)) {
    failure_ = Failure::cannot_read;
    return nullptr;
  }
  return buffer;
}

}  // namespace marletconv
