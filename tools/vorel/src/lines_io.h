#pragma once

// The file side of readlines and writelines. Files are bytes: nothing is decoded or translated.

#include <string>

#include "string_list.h"

namespace vorel {

// The lines of the file at path, split on LF alone (a CR stays in its line). A last LF ends the
// last line rather than starting an empty one; an empty file has no lines. Throws Error, its
// message starting "readlines: ", when the file cannot be read or a line holds a NUL byte.
StringList read_lines(const std::string &path);

// Writes each line followed by LF, replacing the file: into a new file beside it, which takes the
// old one's place only once it is whole, so that on any failure the old file stays as it was and
// the new one is removed, as it is when a hangup, an interrupt or a termination ends the program.
// A link is followed, never replaced (the file it names is created when missing), and a device
// or a pipe is written in place. Throws Error
// ("writelines: ...") when the file cannot be created, written or put in place.
void write_lines(const StringList &lines, const std::string &path);

}  // namespace vorel
