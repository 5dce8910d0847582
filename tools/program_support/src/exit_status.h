#pragma once

// The exit statuses of the programs, as iconv(1) and most tools have them.

namespace program_support {

inline constexpr int status_success = 0;
inline constexpr int status_failed = 1;  // the work could not be done, or not all of it
inline constexpr int status_usage = 2;   // a wrong command line

}  // namespace program_support
