#pragma once

// Every line of one input, converted and written out, its losses counted.

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include <encoding_names.h>

#include "buffered_output.h"
#include "exact_conversion.h"
#include "line_conversion.h"
#include "loss_report.h"

namespace marletconv {

// How each line is converted: by the module's rule in a direction, or else exactly from one
// encoding to another, with a converter made for the first input that needs it and kept for the
// others.
struct LineConversion {
  std::optional<Direction> direction;
  program_support::Encoding from, to;
  bool transliterate = false;  // //TRANSLIT
  std::optional<ExactConverter> exact;
};

struct Output {
  BufferedOutput &bytes;
  const std::string &name;  // for messages: the -o path, or "standard output"
};

// Converts the input read from fd (named input in messages) line by line into output, each
// line's end kept as it was. False, after a message on errors, when the input cannot be read,
// the output cannot be written, memory runs out, or a line is too long to convert. block_bytes:
// how much of the input the module's rules take in one block; a longer line is read twice, and
// of one from a pipe, line_memory_bytes are held in memory and the rest in a temporary file.
bool convert_input(LineConversion &conversion, int fd, const std::string &input, Output output,
                   LossReport &losses, std::FILE *errors, std::size_t block_bytes = 1 << 18,
                   std::size_t line_memory_bytes = 1 << 20);

// "marletconv: cannot read INPUT: why" (standard input named in words) and "cannot write
// OUTPUT: why", with the reason errno holds.
void report_cannot_read(std::FILE *errors, const std::string &input);
void report_cannot_write(std::FILE *errors, const std::string &output);

}  // namespace marletconv
