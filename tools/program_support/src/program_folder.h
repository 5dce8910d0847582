#pragma once

// Where the running program lies, so that it finds its plug-in and its catalogs relative to itself
// whatever the prefix it was installed into.

#include <optional>
#include <string>

namespace program_support {

// The folder of the running program (from /proc/self/exe); nothing, with errno set, when its
// path cannot be read.
std::optional<std::string> program_folder();

}  // namespace program_support
