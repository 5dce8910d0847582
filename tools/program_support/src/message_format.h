#pragma once

// A message filled in from its translated format, whose translation may reorder the arguments
// (%1$s).

#include <string>

namespace program_support {

// The text that printf would write; never throws for a bad format, only std::bad_alloc.
std::string format(const char *format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace program_support
