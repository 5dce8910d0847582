#pragma once

// Every line of one input, converted and written out, its losses counted.

#include <cstdio>
#include <string>

#include "buffered_output.h"
#include "line_conversion.h"
#include "loss_report.h"

namespace marletconv {

struct Output {
  BufferedOutput &bytes;
  const std::string &name;  // for messages: the -o path, or "standard output"
};

// Converts the input read from fd (named input in messages) line by line into output, each
// line's end kept as it was. False, after a message on errors, when the input cannot be read,
// the output cannot be written, memory runs out, or a line is too long to convert.
bool convert_input(Direction direction, int fd, const std::string &input, Output output,
                   LossReport &losses, std::FILE *errors);

}  // namespace marletconv
