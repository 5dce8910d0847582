#pragma once

// Standard input, output and error, made safe before a program opens anything.

namespace program_support {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so that no file the program
// opens later takes its place (a temporary file read as standard input, a report written into
// the output file). Each is opened for the other direction only: reading a closed standard input
// and writing a closed standard output or error still fail, with EBADF, as they would have.
void keep_standard_descriptors_open() noexcept;

// Whether every message written to standard error got there: false when it was closed (or a
// write to it failed), so that a program can end with a failure rather than leave its user
// unwarned.
bool messages_reached_standard_error() noexcept;

}  // namespace program_support
