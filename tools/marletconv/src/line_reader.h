#pragma once

// Lines of a file descriptor, as the vorel program's readlines splits them: at each LF, a CR
// staying in its line; a last LF ends the last line rather than starting an empty one. The file
// is read in chunks into one buffer, which doubles only for a line longer than it, the new bytes
// left unset (a long line costs no pass to clear them); the C library's realloc moves a large
// block by remapping its pages, so that a long line is neither copied nor touched again.

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace marletconv {

struct Line {
  char *text = nullptr;  // the content; text[length] may be written by the reader's user
  std::size_t length = 0;
  bool has_newline = false;  // false only for a last line that the input ends without LF
};

class LineReader {
 public:
  enum class Status { line, end, error };

  // Reads fd, which it does not close. initial_size: the buffer's first size in bytes.
  explicit LineReader(int fd, std::size_t initial_size = 1 << 18);

  // The next line, valid until the next call; error with errno set when a read failed. Throws
  // std::bad_alloc when a line does not fit in memory.
  Status next(Line &line);

  // The next lines, as many whole ones as the buffer holds (at least one), in one block: text
  // holds them with the LF of each, except that of a last line that the input ends without LF
  // (has_newline false). Valid until the next call; text[length] may be written. Returns as
  // next does.
  Status next_block(Line &block);

 private:
  // Reads more after what is kept; false with errno set on a read error.
  bool fill();

  // Makes room for at least one more byte past what is kept; throws std::bad_alloc.
  void grow();

  struct Release {
    void operator()(char *block) const { std::free(block); }
  };

  int fd_;
  std::unique_ptr<char, Release> buffer_;
  std::size_t size_;
  std::size_t start_ = 0;    // first byte not yet handed out
  std::size_t scanned_ = 0;  // bytes from start_ on that hold no LF
  std::size_t end_ = 0;      // end of the bytes read
  bool at_end_ = false;
};

}  // namespace marletconv
