#pragma once

// The names of the line conversion that its tests use.

#include <line_conversion.h>

namespace marletconv_test {

using marletconv::Conversion;
using marletconv::convert_line;
using marletconv::ConvertedLine;
using marletconv::Direction;
using marletconv::Loss;
using marletconv::LossKind;

}  // namespace marletconv_test
