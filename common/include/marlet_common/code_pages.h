#pragma once

// The single-byte Windows code pages that the project knows, in order: the one list that the
// platform's tables (and the script that writes them), the programs' options and messages and
// the fuzz targets read.

#include <array>

namespace marlet_common {

inline constexpr auto single_byte_code_pages =
    std::to_array<unsigned>({874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258});

}  // namespace marlet_common
