#pragma once

// An input converted exactly as a stream: read in blocks and converted a piece at a time, cut
// between characters, so that a line of any length takes no more memory than a block. Lines are
// still counted, and each line's first loss is reported once, at its line and byte.

#include <cstddef>
#include <cstdio>
#include <string>

#include "conversion_run.h"
#include "exact_conversion.h"

namespace marletconv {

inline constexpr std::size_t exact_block_bytes = 1 << 18;

// Converts what fd holds (named input in messages) into output with converter, reading
// block_bytes (at least 1) at a time. False, after a message on errors, when the input cannot be
// read or the output written.
bool convert_stream_exactly(ExactConverter &converter, int fd, const std::string &input,
                            Output output, LossReport &losses, std::FILE *errors,
                            std::size_t block_bytes = exact_block_bytes);

}  // namespace marletconv
