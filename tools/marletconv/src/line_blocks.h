#pragma once

// The module's two rules on blocks of whole lines: the kernels take every line whose result
// they can tell without the rule (text of characters U+0001 to U+00FF only, and for --to-utf8
// any other valid UTF-8 or text in the code page), and only the other lines go through
// utftolatin or latintoutf one at a time. The output and the losses are those of the library's
// call on each line.

#include <cstddef>
#include <cstdint>
#include <string>

#include <marlet_kernels/kernels.h>

#include "buffered_output.h"
#include "line_conversion.h"
#include "line_reader.h"
#include "loss_report.h"

namespace marletconv {

class LineBlocks {
 public:
  // For to_utf8, the active code page's decoding is read once, here.
  explicit LineBlocks(Direction direction);

  enum class Outcome { done, out_of_memory, too_long, cannot_write };

  // Converts block (whole lines as LineReader::next_block gives them) into out, telling the
  // losses of input's lines to losses. number: the lines before the block; on return, the
  // lines through it, or the number of the line that failed.
  Outcome convert(const Line &block, const std::string &input, unsigned long long &number,
                  BufferedOutput &out, LossReport &losses);

  // For a line longer than a block (long_line.h): whether the code page's table was read, and
  // text of that page decoded into out (--to-utf8).
  bool decodes_page() const { return page_read_; }
  bool put_decoded(const char *text, std::size_t length, BufferedOutput &out) {
    return write_decoded(text, length, out);
  }

 private:
  // Text of whole lines whose result the kernels tell, written out: decoded as utftolatin
  // decodes text of U+0001 to U+00FF, copied, or decoded from the code page.
  bool write_latin(const char *text, std::size_t length, BufferedOutput &out);
  static bool write_copy(const char *text, std::size_t length, BufferedOutput &out) {
    return out.put(text, length);
  }
  bool write_decoded(const char *text, std::size_t length, BufferedOutput &out);
  void read_page_forms();
  // The same through the page's UTF-8 forms in one pass, where the page has them.
  bool write_page_forms(const uint8_t *in, std::size_t length, BufferedOutput &out);
  // Where the lines from at on that are surely decoded from the page end: those told by their
  // first byte from 80 up, which begins no character (or that are ASCII, which the page
  // decodes as themselves).
  std::size_t page_lines_end(const uint8_t *bytes, std::size_t at, std::size_t length) const;

  // One line (its content, without LF) through the library's call, its LF after it.
  Outcome convert_alone(char *line, std::size_t length, bool has_newline, const std::string &input,
                        unsigned long long number, BufferedOutput &out, LossReport &losses);

  Direction direction_;
  marlet_kernels::SingleByteTable page_{};
  bool page_read_ = false;
  // The page's characters as UTF-8, when ASCII is itself and no byte is half a surrogate pair.
  marlet_kernels::PageToUtf8Table page_forms_{};
  bool page_forms_read_ = false;
  ConvertedLine converted_;
};

}  // namespace marletconv
