#pragma once

// For eight bytes whose high bits are the set of bit i for byte i: the shuffle that makes their
// UTF-8 out of the sixteen bytes lead 0, second 0, lead 1, second 1 and so on (each byte's lead
// beside its second byte), keeping every lead and the second bytes of the high bytes alone.
// Built by the compiler, so nothing runs at load time.

#include <cstdint>

namespace marlet_kernels::page_to_utf8_expand {

struct ExpandTables {
  alignas(16) uint8_t shuffle[256][16];
  uint8_t length[256];  // of the eight bytes' UTF-8
};

constexpr ExpandTables make_expand_tables() {
  ExpandTables tables{};
  for (unsigned high = 0; high < 256; ++high) {
    unsigned count = 0;
    for (unsigned byte = 0; byte < 8; ++byte) {
      tables.shuffle[high][count++] = static_cast<uint8_t>(2 * byte);
      if ((high >> byte) & 1) tables.shuffle[high][count++] = static_cast<uint8_t>(2 * byte + 1);
    }
    tables.length[high] = static_cast<uint8_t>(count);
    // The lanes past the UTF-8 are written over by what follows; any index will do.
    while (count < 16) tables.shuffle[high][count++] = 0;
  }
  return tables;
}

inline constexpr ExpandTables tables = make_expand_tables();

}  // namespace marlet_kernels::page_to_utf8_expand
