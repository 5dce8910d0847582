#pragma once

// For each set of bytes to keep out of 8 (bit i for byte i): the shuffle that packs them to the
// front, and how many there are. Built by the compiler, so nothing runs at load time.

#include <cstdint>

namespace marlet_kernels::utf8_to_latin_pack {

struct PackTables {
  uint8_t shuffle[256][8];
  uint8_t count[256];
};

constexpr PackTables make_pack_tables() {
  PackTables tables{};
  for (unsigned keep = 0; keep < 256; ++keep) {
    uint8_t count = 0;
    for (unsigned byte = 0; byte < 8; ++byte) {
      if ((keep >> byte) & 1) tables.shuffle[keep][count++] = static_cast<uint8_t>(byte);
    }
    tables.count[keep] = count;
  }
  return tables;
}

inline constexpr PackTables tables = make_pack_tables();

}  // namespace marlet_kernels::utf8_to_latin_pack
