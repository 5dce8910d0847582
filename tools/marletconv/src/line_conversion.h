#pragma once

// One line through utftolatin or latintoutf, and what of its text the conversion lost.

#include <cstddef>
#include <cstdint>

namespace marletconv {

enum class Direction { to_latin, to_utf8 };

enum class LossKind {
  none,
  beyond_latin1,  // a well-formed character above U+00FF: dropped, or only its low 8 bits kept
  malformed,      // a malformed, overlong or cut-short sequence, dropped
  zero_byte,      // a zero byte, at which the line was cut
};

struct Loss {
  LossKind kind = LossKind::none;
  std::size_t byte = 0;     // 1-based offset in the line of the first byte lost
  char32_t code_point = 0;  // for beyond_latin1
};

// A converted line: a block of the host heap, released on destruction.
class ConvertedLine {
 public:
  ConvertedLine() = default;
  ConvertedLine(const ConvertedLine &) = delete;
  ConvertedLine &operator=(const ConvertedLine &) = delete;
  ~ConvertedLine();

  const char *data() const { return text_; }
  std::size_t size() const { return size_; }

 private:
  friend bool convert_line(Direction, char *, std::size_t, ConvertedLine &, Loss &);
  char *text_ = nullptr;
  std::size_t size_ = 0;
};

// Converts the line's content (length bytes at text, without its terminator) as the C string
// that it makes up to its first zero byte. text[length] must be writable: it receives the
// terminating zero. On success, result holds the conversion and loss the first text lost
// (kind none when nothing was). False when the host heap had no memory for the result (or
// latintoutf could only hand back a copy for want of it).
bool convert_line(Direction direction, char *text, std::size_t length, ConvertedLine &result,
                  Loss &loss);

}  // namespace marletconv
