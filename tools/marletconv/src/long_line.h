#pragma once

// A line longer than a block, converted by the module's rule in memory that its length does not
// change. The output of such a line depends on all of it (for --to-latin, whether a byte
// anywhere makes utftolatin hand back its copy; for --to-utf8, whether it is valid UTF-8), so a
// first pass decides the rule as the line is read, and a second reads it again (LineReplay) and
// writes it a part at a time, each part cut where decoding it alone changes nothing. The bytes
// and the losses are those of the library's call on the whole line.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "buffered_output.h"
#include "line_blocks.h"
#include "line_conversion.h"
#include "line_reader.h"
#include "line_replay.h"
#include "loss_report.h"

namespace marletconv {

class LongLine {
 public:
  // part_bytes: how much of the line the second pass reads at a time (at least
  // LineReader::min_long_line_bytes); memory_bytes: how much of a line read from a pipe is held
  // in memory for that pass, the rest going to a temporary file.
  LongLine(Direction direction, std::size_t part_bytes, std::size_t memory_bytes);

  // Whether the kernels decide every line of blocks' direction: without the code page's table
  // (--to-utf8), a line goes through latintoutf, whole.
  bool takes(const LineBlocks &blocks) const {
    return direction_ == Direction::to_latin || blocks.decodes_page();
  }

  enum class Outcome {
    done,
    cannot_read,   // the input, errno set
    cannot_write,  // the output, errno set
    reported,      // a failure told in errors already
  };

  // Converts the line that reader's next_block began with start (Status::long_line) from fd,
  // named input. number: the lines before it; on return, through it.
  Outcome convert(LineReader &reader, int fd, const Line &start, LineBlocks &blocks,
                  const std::string &input, unsigned long long &number, BufferedOutput &out,
                  LossReport &losses, std::FILE *errors);

 private:
  // What the first pass has found so far, offsets from the line's start.
  struct Decision {
    static constexpr std::uint64_t none = UINT64_MAX;
    std::uint64_t zero = none;  // the first zero byte, where the line is cut
    // --to-latin: the byte that makes the line a copy, and the first not decoded losslessly.
    std::uint64_t copied_at = none;
    unsigned char copy_cause = 0;
    std::uint64_t loss_at = none;
    char32_t lost_character = 0;  // a well-formed character there, else 0
    bool valid = true;            // --to-utf8: the line is UTF-8
  };

  // Decides on text[0, length) of a part, at offset at of the line, unless it is the line's
  // last (final); returns how much of it was decided on, the rest to come again with the next.
  // clean: how far the part is text of U+0001 to U+00FF (utf8_latin1_span), for --to-latin
  // while nothing is lost.
  std::size_t decide(const char *text, std::size_t length, std::uint64_t at, bool final,
                     std::size_t clean, Decision &decision);
  // The second pass: the line's first length bytes as the rule decided.
  bool write(const Decision &decision, std::uint64_t length, LineBlocks &blocks,
             BufferedOutput &out);
  bool write_latin(const char *text, std::size_t length, bool &ended, BufferedOutput &out);

  Direction direction_;
  std::size_t part_bytes_;
  LineReplay replay_;
  std::unique_ptr<char[]> part_;  // the second pass's bytes, read again
  // Room for length bytes of decoded text that the first pass only looks at, or that the
  // output's buffer is too small to take.
  char *scratch(std::size_t length);

  std::unique_ptr<char[]> scratch_;
  std::size_t scratch_size_ = 0;
  bool changed_ = false;  // the second pass found other bytes than the first
};

}  // namespace marletconv
