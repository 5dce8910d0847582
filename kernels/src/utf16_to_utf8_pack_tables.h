#pragma once

// Byte shuffles that pack the UTF-8 of a few units, each first laid out in a fixed-width slot of
// a 16-byte block, and how many bytes are left.

#include <cstdint>

#include "pack_shuffles.h"

namespace marlet_kernels::utf16_to_utf8_pack {

// 8 units below 0x800 in 2-byte slots; bit k of the index: unit k is ASCII, its slot's second
// byte empty.
constexpr uint32_t kept_below_0x800(unsigned index) {
  uint32_t kept = 0;
  for (unsigned unit = 0; unit < 8; ++unit)
    kept |= ((index >> unit & 1) != 0 ? 1u : 3u) << (2 * unit);
  return kept;
}

// 4 units in 4-byte slots; bit k of the index: unit k is at least 0x80, bit 4 + k: at least
// 0x800 (so 1, 2 or 3 of its slot's bytes are used).
constexpr uint32_t kept_below_0x10000(unsigned index) {
  uint32_t kept = 0;
  for (unsigned unit = 0; unit < 4; ++unit) {
    const unsigned bytes = 1 + (index >> unit & 1) + (index >> (4 + unit) & 1);
    kept |= ((1u << bytes) - 1) << (4 * unit);
  }
  return kept;
}

// A lane past the kept bytes gives zero, and is never kept.
inline constexpr PackShuffles<16> below_0x800 = make_pack_shuffles<16>(kept_below_0x800, 0x80);
inline constexpr PackShuffles<16> below_0x10000 = make_pack_shuffles<16>(kept_below_0x10000, 0x80);

}  // namespace marlet_kernels::utf16_to_utf8_pack
