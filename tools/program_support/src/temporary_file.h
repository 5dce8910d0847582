#pragma once

// A new, empty file for the programs' own use beside the file it is for.

#include <sys/types.h>

#include <string>

namespace program_support {

struct TemporaryFile {
  int fd = -1;       // open for reading and writing
  std::string name;  // "" while it has no name
};

// Makes file in folder ("" for the current one), with mode (under the umask). Where the file
// system allows it has no name, so that it goes with the process however the process ends;
// elsewhere its name is hidden and begins with prefix. False with errno set.
bool make_temporary_file(const std::string &folder, const std::string &prefix, mode_t mode,
                         TemporaryFile &file) noexcept;

// Makes file in folder as above or, when folder may not be written, in temporary_folder();
// where names the folder used.
bool make_temporary_file_near(const std::string &folder, const std::string &prefix, mode_t mode,
                              TemporaryFile &file, std::string &where) noexcept;

// Gives a file made without a name a hidden one in folder, beginning with prefix. False with
// errno set.
bool name_temporary_file(const std::string &folder, const std::string &prefix,
                         TemporaryFile &file) noexcept;

// The folder for files that belong beside none: $TMPDIR, or /tmp when it is unset or empty.
std::string temporary_folder();

}  // namespace program_support
