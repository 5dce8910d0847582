/*
 * Reads a descriptor through one growing buffer and hands out text as pointers into it, so a
 * handed-out line holds only until a later call moves or reallocates the data. Unread bytes lie
 * from start_ to end_, and the first scanned_ of them are known to hold no LF. The reading loops
 * search what is buffered and call fill() until an LF, the end of input or the long-line limit
 * stops them. After long_line the caller goes on with next_part() for pieces or whole_line() for
 * one block.
 */
#include "line_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

namespace marletconv {

LineReader::LineReader(int fd, std::size_t initial_size, std::size_t long_line_bytes)
    : fd_(fd),
      size_(initial_size < 2 ? 2 : initial_size),
      long_line_bytes_(std::max(long_line_bytes, min_long_line_bytes)) {
  buffer_.reset(static_cast<char *>(std::malloc(size_)));
  if (buffer_ == nullptr) throw std::bad_alloc();
}

void LineReader::grow() {
  if (size_ > SIZE_MAX / 2) throw std::bad_alloc();
  char *larger = static_cast<char *>(std::realloc(buffer_.get(), size_ * 2));
  if (larger == nullptr) throw std::bad_alloc();
  // A successful realloc has already disposed of the old block, so ownership is dropped without
  // freeing it; on failure buffer_ still owns it.
  static_cast<void>(buffer_.release());
  buffer_.reset(larger);
  size_ *= 2;
}

bool LineReader::fill() {
  // What is kept moves to the front; a line that fills the whole buffer doubles it. One byte
  // always stays free past the data, for the terminating zero of a last line without LF.
  if (start_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  // Guarantees a request of at least one byte, so that a read of 0 means the end of input: size 2
  // with one byte held grows to 4 and asks for 2.
  if (end_ + 1 >= size_) grow();
  for (;;) {
    const ssize_t got = read(fd_, buffer_.get() + end_, size_ - 1 - end_);
    if (got > 0) {
      end_ += static_cast<std::size_t>(got);
      return true;
    }
    if (got == 0) {
      at_end_ = true;
      return true;
    }
    if (errno != EINTR) return false;
  }
}

void LineReader::hand_out(Line &line, std::size_t length, bool has_newline, std::size_t dropped) {
  line.text = buffer_.get() + start_;
  line.length = length;
  line.has_newline = has_newline;
  // An LF counted in dropped is consumed but not in length: for "ab\ncd", next() gives length 2
  // and moves start_ by 3.
  start_ += length + dropped;
  scanned_ = 0;
}

LineReader::Status LineReader::next(Line &line) {
  for (;;) {
    char *from = buffer_.get() + start_;
    const std::size_t available = end_ - start_;
    if (const void *lf = std::memchr(from + scanned_, '\n', available - scanned_)) {
      hand_out(line, static_cast<std::size_t>(static_cast<const char *>(lf) - from), true, 1);
      return Status::line;
    }
    scanned_ = available;
    if (at_end_) {
      if (available == 0) return Status::end;
      hand_out(line, available, false);
      return Status::line;
    }
    if (!fill()) return Status::error;
  }
}

LineReader::Status LineReader::next_block(Line &block) {
  return this->block(block, false);
}

// Must come before any fill() that follows long_line, since that moves the data and makes
// long_line_start_ stale.
LineReader::Status LineReader::whole_line(Line &block) {
  // What was handed out, none of it an LF, is read again as the start of the line.
  start_ = long_line_start_;
  scanned_ = end_ - start_;
  return this->block(block, true);
}

void LineReader::note_long_line_offset() {
  if (regular_file_ < 0) {
    struct stat about {};
    regular_file_ = fstat(fd_, &about) == 0 && S_ISREG(about.st_mode);
  }
  const off_t read_to = regular_file_ ? lseek(fd_, 0, SEEK_CUR) : -1;
  // The descriptor stands past the buffered bytes: at 1000 with 300 unread, the line starts at
  // 700. This needs start_ as it was before hand_out().
  long_line_offset_ = read_to >= 0 ? read_to - static_cast<off_t>(end_ - start_) : -1;
}

LineReader::Status LineReader::block(Line &block, bool whole) {
  for (;;) {
    char *from = buffer_.get() + start_;
    const std::size_t available = end_ - start_;
    // The last LF of what is read ends the block; only bytes past scanned_ can hold one.
    const void *lf =
        available > scanned_ ? memrchr(from + scanned_, '\n', available - scanned_) : nullptr;
    if (lf != nullptr) {
      // The length includes the last LF: "a\nb\nc" gives 4 bytes, and "c" waits for the next call.
      hand_out(block, static_cast<std::size_t>(static_cast<const char *>(lf) - from) + 1, true);
      return Status::line;
    }
    scanned_ = available;
    if (at_end_) {
      if (available == 0) return Status::end;
      hand_out(block, available, false);
      return Status::line;
    }
    if (!whole && available >= long_line_bytes_) {
      note_long_line_offset();
      long_line_start_ = start_;
      handed_ = available;
      hand_out(block, available, false);
      return Status::long_line;
    }
    if (!fill()) return Status::error;
  }
}

LineReader::Status LineReader::next_part(std::size_t kept, Line &part, bool &last) {
  // The last part ran up to end_, so stepping back repeats its final kept bytes, at most the whole
  // part. They hold no LF, hence the search starts after them.
  start_ = end_ - std::min(kept, handed_);
  std::size_t searched = end_ - start_;
  for (;;) {
    char *from = buffer_.get() + start_;
    const std::size_t available = end_ - start_;
    const void *lf = std::memchr(from + searched, '\n', available - searched);
    searched = available;
    if (lf != nullptr) {
      handed_ = static_cast<std::size_t>(static_cast<const char *>(lf) - from);
      hand_out(part, handed_, true, 1);
      last = true;
      return Status::line;
    }
    if (at_end_ || available >= long_line_bytes_) {
      handed_ = available;
      hand_out(part, available, false);
      // If the input ends with nothing kept, this last part is empty.
      last = at_end_;
      return Status::line;
    }
    if (!fill()) return Status::error;
  }
}

}  // namespace marletconv
