#pragma once

// Lines of a file descriptor, as the vorel program's readlines splits them: at each LF, a CR
// staying in its line; a last LF ends the last line rather than starting an empty one. The file
// is read in chunks into one buffer, which doubles only for a line longer than it, the new bytes
// left unset (a long line costs no pass to clear them); the C library's realloc moves a large
// block by remapping its pages, so that a long line is neither copied nor touched again. Past a
// bound, a line is handed out in parts instead, and the buffer stays as it is.

#include <cstddef>
#include <cstdint>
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
  enum class Status { line, end, error, long_line };

  // Reads fd, which it does not close. initial_size: the buffer's first size in bytes.
  // long_line_bytes: the most that next_block holds of one line (at least min_long_line_bytes);
  // a longer line is handed out in parts.
  explicit LineReader(int fd, std::size_t initial_size = 1 << 18,
                      std::size_t long_line_bytes = SIZE_MAX);

  static constexpr std::size_t min_long_line_bytes = 16;

  // The next line, valid until the next call; error with errno set when a read failed. Throws
  // std::bad_alloc when a line does not fit in memory.
  Status next(Line &line);

  // The next lines, as many whole ones as the buffer holds (at least one), in one block: text
  // holds them with the LF of each, except that of a last line that the input ends without LF
  // (has_newline false). Valid until the next call; text[length] may be written. Returns as
  // next does, or long_line when the buffer holds long_line_bytes of a line and not its end:
  // block then holds that start of it, and next_part or whole_line the rest.
  Status next_block(Line &block);

  // A part of a long line: the bytes after those handed out before, led again by the last kept
  // of the part handed out last (at most half of it, so that the buffer need not grow). Unless
  // it is the last, a part holds at least long_line_bytes. last: the line ends with this part,
  // at its LF (has_newline, the LF left out) or at the input's end. Returns line or error.
  Status next_part(std::size_t kept, Line &part, bool &last);

  // Right after long_line, the whole line in one block after all, as next_block gives a line that
  // fits: for a line that must be held whole. Throws std::bad_alloc as next does.
  Status whole_line(Line &block);

  // Where the long line next_block last handed out starts in fd, when fd is a regular file,
  // which reads the same bytes again there; -1 when it is not one.
  long long long_line_offset() const { return long_line_offset_; }

 private:
  // Reads more after what is kept; false with errno set on a read error.
  bool fill();

  // Makes room for at least one more byte past what is kept; throws std::bad_alloc.
  void grow();

  // next_block, with a line held whole however long when whole.
  Status block(Line &block, bool whole);

  // Hands out length bytes from start_ as line, and goes past them and the dropped bytes after
  // them (an LF that the line leaves out).
  void hand_out(Line &line, std::size_t length, bool has_newline, std::size_t dropped = 0);

  // Notes where the line at start_ starts in fd, for long_line_offset.
  void note_long_line_offset();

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
  std::size_t long_line_bytes_;
  long long long_line_offset_ = -1;
  std::size_t long_line_start_ = 0;  // where in the buffer next_block's long line starts
  std::size_t handed_ = 0;           // the length of the long line's part handed out last
  int regular_file_ = -1;            // whether fd is one: unknown (-1) until a long line asks
};

}  // namespace marletconv
