#pragma once

// For each set of bytes to keep out of 8 (bit i for byte i): the shuffle that packs them to the
// front, and how many there are.

#include "pack_shuffles.h"

namespace marlet_kernels::utf8_to_latin_pack {

inline constexpr PackShuffles<8> tables =
    make_pack_shuffles<8>([](unsigned keep) { return uint32_t{keep}; }, 0);

}  // namespace marlet_kernels::utf8_to_latin_pack
