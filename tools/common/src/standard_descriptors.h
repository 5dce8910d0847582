#pragma once

// Standard input, output and error, made safe before a program opens anything.

namespace program_support {

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so that no file the program
// opens later takes its place (a temporary file read as standard input, a report written into
// the output file). Each is opened for the other direction only: reading a closed standard input
// and writing a closed standard output or error still fail, with EBADF, as they would have.
void keep_standard_descriptors_open() noexcept;

}  // namespace program_support
