#pragma once

// Byte shuffles that pack the UTF-8 of a few units, each first laid out in a fixed-width slot of
// a 16-byte block, and how many bytes are left. Built by the compiler, so nothing runs at load
// time.

#include <cstdint>

namespace marlet_kernels::utf16_to_utf8_pack {

struct alignas(16) PackingTable {
  uint8_t shuffle[256][16];
  uint8_t length[256];
};

// 8 units below 0x800 in 2-byte slots; bit k of the index: unit k is ASCII, its slot's second
// byte empty.
constexpr PackingTable make_below_0x800() {
  PackingTable table{};
  for (int index = 0; index < 256; ++index) {
    int next = 0;
    for (int unit = 0; unit < 8; ++unit) {
      table.shuffle[index][next++] = static_cast<uint8_t>(2 * unit);
      if ((index >> unit & 1) == 0)
        table.shuffle[index][next++] = static_cast<uint8_t>(2 * unit + 1);
    }
    table.length[index] = static_cast<uint8_t>(next);
    while (next < 16) table.shuffle[index][next++] = 0x80;  // zero, never kept
  }
  return table;
}

// 4 units in 4-byte slots; bit k of the index: unit k is at least 0x80, bit 4 + k: at least
// 0x800 (so 1, 2 or 3 of its slot's bytes are used).
constexpr PackingTable make_below_0x10000() {
  PackingTable table{};
  for (int index = 0; index < 256; ++index) {
    int next = 0;
    for (int unit = 0; unit < 4; ++unit) {
      const int bytes = 1 + (index >> unit & 1) + (index >> (4 + unit) & 1);
      for (int byte = 0; byte < bytes; ++byte) {
        table.shuffle[index][next++] = static_cast<uint8_t>(4 * unit + byte);
      }
    }
    table.length[index] = static_cast<uint8_t>(next);
    while (next < 16) table.shuffle[index][next++] = 0x80;
  }
  return table;
}

inline constexpr PackingTable below_0x800 = make_below_0x800();
inline constexpr PackingTable below_0x10000 = make_below_0x10000();

}  // namespace marlet_kernels::utf16_to_utf8_pack
