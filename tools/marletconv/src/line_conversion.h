#pragma once

// One line through utftolatin or latintoutf, and what of its text the conversion lost.

#include <cstddef>
#include <cstdint>

namespace marletconv {

enum class Direction { to_latin, to_utf8 };

enum class LossKind {
  none,
  beyond_latin1,    // a well-formed character above U+00FF: dropped, or only its low 8 bits kept
  malformed,        // a malformed, overlong or cut-short sequence, dropped
  zero_byte,        // a zero byte, at which the line was cut
  unconverted,      // a byte that cannot begin a character: the line came back as it was
  not_in_page,      // a character that the output's code page lacks, left out
  not_in_encoding,  // a character that ASCII or ISO-8859-15 lacks, left out
  no_character,     // a byte that is no character of the input's encoding (ASCII), left out
};

struct Loss {
  LossKind kind = LossKind::none;
  std::size_t byte = 0;           // 1-based offset in the line of the first byte lost
  char32_t code_point = 0;        // for beyond_latin1 and not_in_page
  unsigned char unstartable = 0;  // for unconverted: the byte at that offset
  unsigned code_page = 0;         // for not_in_page
  // For not_in_encoding and no_character the encoding's name; for malformed, the input's,
  // when it is not UTF-8.
  const char *encoding = nullptr;
};

enum class Conversion {
  done,
  out_of_memory,
  too_long,  // the line's UTF-8 form would be larger than latintoutf can make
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
  friend Conversion convert_line(Direction, char *, std::size_t, ConvertedLine &, Loss &);
  char *text_ = nullptr;
  std::size_t size_ = 0;
};

// Converts the line's content (length bytes at text, without its terminator) as the C string
// that it makes up to its first zero byte. text[length] must be writable: it receives the
// terminating zero. When done, result holds the conversion and loss the first text lost (kind
// none when nothing was). Otherwise latintoutf or utftolatin could not convert the line: for
// want of memory, or because its UTF-8 form would pass the largest string that latintoutf
// handles (latintoutf then hands back a copy, which is never passed off as converted).
Conversion convert_line(Direction direction, char *text, std::size_t length, ConvertedLine &result,
                        Loss &loss);

}  // namespace marletconv
