#include "conversion_run.h"

#include <libintl.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "exact_conversion.h"
#include "exact_stream.h"
#include "line_reader.h"

namespace marletconv {

bool convert_input(const LineConversion &conversion, int fd, const std::string &input,
                   Output output, LossReport &losses, std::FILE *errors) {
  unsigned long long number = 0;  // of the line being read or converted
  try {
    if (!conversion.direction) {
      ExactConverter exact(conversion.from, conversion.to);
      return convert_stream_exactly(exact,
                                    conversion.from.kind == program_support::Encoding::Kind::utf8,
                                    fd, input, output, losses, errors);
    }
    LineReader reader(fd);
    ConvertedLine converted;
    Line line;
    for (;;) {
      ++number;
      const LineReader::Status status = reader.next(line);
      if (status == LineReader::Status::end) return true;
      if (status == LineReader::Status::error) {
        // Locators say <stdin>; a sentence says what it is.
        const int error_number = errno;
        std::fprintf(errors, gettext("marletconv: cannot read %s: %s\n"),
                     input == "<stdin>" ? gettext("standard input") : input.c_str(),
                     std::strerror(error_number));
        return false;
      }
      Loss loss;
      const Conversion converted_line =
          convert_line(*conversion.direction, line.text, line.length, converted, loss);
      const char *text = converted.data();
      const std::size_t size = converted.size();
      if (converted_line == Conversion::out_of_memory) throw std::bad_alloc();
      if (converted_line == Conversion::too_long) {
        std::fprintf(errors,
                     gettext("marletconv: %s:%llu: line too long: its UTF-8 form would pass "
                             "2 GiB, the largest string the conversion handles\n"),
                     input.c_str(), number);
        return false;
      }
      if (loss.kind != LossKind::none) losses.add(input, number, loss);
      if (!output.bytes.put(text, size) || (line.has_newline && !output.bytes.put('\n'))) {
        std::fprintf(errors, gettext("marletconv: cannot write %s: %s\n"), output.name.c_str(),
                     std::strerror(errno));
        return false;
      }
    }
  } catch (const std::bad_alloc &) {
    std::fprintf(errors, gettext("marletconv: %s:%llu: out of memory\n"), input.c_str(), number);
    return false;
  }
}

}  // namespace marletconv
