#pragma once

// Tables of byte shuffles that pack the bytes a kernel keeps of a block to the block's front: a
// shuffle for each of 256 indices, and how many bytes it keeps. Built by the compiler, so nothing
// runs at load time.

#include <cstddef>
#include <cstdint>

namespace marlet_kernels {

template <size_t width>
struct alignas(16) PackShuffles {
  uint8_t shuffle[256][width];
  uint8_t count[256];
};

// kept_bytes(index) has bit i set for each byte i of the block that index keeps; a shuffle's lanes
// past the bytes it keeps hold unused.
template <size_t width, class KeptBytes>
constexpr PackShuffles<width> make_pack_shuffles(KeptBytes kept_bytes, uint8_t unused) {
  static_assert(width <= 32);
  PackShuffles<width> tables{};
  for (unsigned index = 0; index < 256; ++index) {
    const uint32_t kept = kept_bytes(index);
    size_t count = 0;
    for (unsigned byte = 0; byte < width; ++byte) {
      if ((kept >> byte) & 1) tables.shuffle[index][count++] = static_cast<uint8_t>(byte);
    }
    tables.count[index] = static_cast<uint8_t>(count);
    while (count < width) tables.shuffle[index][count++] = unused;
  }
  return tables;
}

}  // namespace marlet_kernels
