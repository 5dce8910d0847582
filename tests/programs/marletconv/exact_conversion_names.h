#pragma once

// What the tests of the exact converter share: the converter's names, UTF-8 as an encoding, and
// a conversion's result.

#include <string>

#include "exact_conversion.h"

namespace marletconv_test {

using marletconv::ExactConverter;
using marletconv::Loss;
using marletconv::LossKind;
using program_support::Encoding;

inline const Encoding utf8{Encoding::Kind::utf8, 0};

// The converter's output for some text, and the first loss it found there.
struct Converted {
  std::string text;
  Loss loss;
};

}  // namespace marletconv_test
