#pragma once

// The file side of readlines and writelines. Files are bytes: nothing is decoded or translated.

#include <string>
#include <vector>

namespace vorel {

// The lines of the file at path, split on LF alone (a CR stays in its line). A last LF ends the
// last line rather than starting an empty one; an empty file has no lines. Throws Error, its
// message starting "readlines: ", when the file cannot be read or a line holds a NUL byte.
std::vector<std::string> read_lines(const std::string &path);

// Writes each line followed by LF, replacing the file. Throws Error ("writelines: ...") when the
// file cannot be opened or written.
void write_lines(const std::vector<std::string> &lines, const std::string &path);

}  // namespace vorel
