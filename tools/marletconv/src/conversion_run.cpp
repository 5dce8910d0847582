#include "conversion_run.h"

#include <libintl.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "exact_stream.h"
#include "line_reader.h"

namespace marletconv {

void report_cannot_read(std::FILE *errors, const std::string &input) {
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

bool convert_input(LineConversion &conversion, int fd, const std::string &input, Output output,
                   LossReport &losses, std::FILE *errors) {
  unsigned long long number = 0;  // of the line being read or converted
  try {
    if (!conversion.direction) {
      if (!conversion.exact)
        conversion.exact.emplace(conversion.from, conversion.to, conversion.transliterate);
      return convert_stream_exactly(*conversion.exact, fd, input, output, losses, errors);
    }
    LineReader reader(fd);
    ConvertedLine converted;
    Line line;
    for (;;) {
      ++number;
      const LineReader::Status status = reader.next(line);
      if (status == LineReader::Status::end) return true;
      if (status == LineReader::Status::error) {
        report_cannot_read(errors, input);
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
        report_cannot_write(errors, output.name);
        return false;
      }
    }
  } catch (const std::bad_alloc &) {
    std::fprintf(errors, gettext("marletconv: %s:%llu: out of memory\n"), input.c_str(), number);
    return false;
  }
}

}  // namespace marletconv
