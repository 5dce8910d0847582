/*
 * Converts one input along one of two paths. Without a direction the whole stream goes to the
 * exact converter; with one, a loop reads blocks of lines, converts each, and hands a line too
 * long for a block to LongLine or, if that declines it, reads it whole. A true result can leave
 * bytes in output.bytes for the caller to flush.
 */
#include "conversion_run.h"

#include <libintl.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "exact_stream.h"
#include "line_blocks.h"
#include "line_reader.h"
#include "long_line.h"

namespace marletconv {

void report_cannot_read(std::FILE *errors, const std::string &input) {
  // Saved first, because gettext may change errno before strerror needs it.
  const int error_number = errno;
  // Locators say <stdin>; a sentence says what it is.
  std::fprintf(errors, gettext("marletconv: cannot read %s: %s\n"),
               input == "<stdin>" ? gettext("standard input") : input.c_str(),
               std::strerror(error_number));
}

void report_cannot_write(std::FILE *errors, const std::string &output) {
  const int error_number = errno;
  std::fprintf(errors, gettext("marletconv: cannot write %s: %s\n"), output.c_str(),
               std::strerror(error_number));
}

// The reader's last argument is one below block_bytes, 262143 for the default 262144, but stays 1
// when block_bytes is 0 or 1, so it neither reaches 0 nor wraps.
bool convert_input(LineConversion &conversion, int fd, const std::string &input, Output output,
                   LossReport &losses, std::FILE *errors, std::size_t block_bytes,
                   std::size_t line_memory_bytes) {
  // Lines before the block being read or converted; that of a line that fails.
  unsigned long long number = 0;
  try {
    if (!conversion.direction) {
      // Built once, so changing from, to or transliterate after the first input has no effect.
      if (!conversion.exact)
        conversion.exact.emplace(conversion.from, conversion.to, conversion.transliterate);
      return convert_stream_exactly(*conversion.exact, fd, input, output, losses, errors);
    }
    // A line longer than a block goes its own way, in parts, unless it must be held whole.
    LineReader reader(fd, block_bytes, block_bytes > 1 ? block_bytes - 1 : 1);
    LineBlocks blocks(*conversion.direction);
    LongLine long_line(*conversion.direction, block_bytes, line_memory_bytes);
    Line block;
    for (;;) {
      LineReader::Status status = reader.next_block(block);
      if (status == LineReader::Status::long_line) {
        if (long_line.takes(blocks)) {
          switch (long_line.convert(reader, fd, block, blocks, input, number, output.bytes, losses,
                                    errors)) {
            case LongLine::Outcome::done:
              // Goes on to the next block; a break here would reach whole_line for a line already
              // converted.
              continue;
            case LongLine::Outcome::cannot_read:
              report_cannot_read(errors, input);
              return false;
            case LongLine::Outcome::cannot_write:
              report_cannot_write(errors, output.name);
              return false;
            // The message was already printed through errors, so none is added here.
            case LongLine::Outcome::reported:
              return false;
          }
        }
        // The new status replaces long_line, so the checks below serve both ways of reading.
        status = reader.whole_line(block);
      }
      if (status == LineReader::Status::end) return true;
      if (status == LineReader::Status::error) {
        report_cannot_read(errors, input);
        return false;
      }
      switch (blocks.convert(block, input, number, output.bytes, losses)) {
        case LineBlocks::Outcome::done:
          break;
        case LineBlocks::Outcome::too_long:
          std::fprintf(errors,
                       gettext("marletconv: %s:%llu: line too long: its UTF-8 form would pass "
                               "2 GiB, the largest string the conversion handles\n"),
                       input.c_str(), number);
          return false;
        // Here number is already the failing line's, so it gets no + 1, unlike in the handler
        // below.
        case LineBlocks::Outcome::out_of_memory:
          std::fprintf(errors, gettext("marletconv: %s:%llu: out of memory\n"), input.c_str(),
                       number);
          return false;
        case LineBlocks::Outcome::cannot_write:
          report_cannot_write(errors, output.name);
          return false;
      }
    }
  } catch (const std::bad_alloc &) {
    // Only the reader throws, for want of room for a line: the one after those converted.
    std::fprintf(errors, gettext("marletconv: %s:%llu: out of memory\n"), input.c_str(),
                 conversion.direction ? number + 1 : number);
    return false;
  }
}

}  // namespace marletconv
