#pragma once

// The lookup tables of the UTF-8 validation kernel, built by the compiler (nothing runs at load
// time).
//
// Every fault of UTF-8 shows in one pair of neighbouring bytes, except a missing or extra third
// or fourth byte. A pair's fault depends on three nibbles: the high and low nibble of the first
// byte and the high nibble of the second. Each kind of fault is a product of three sets of
// nibbles, so three 16-entry lookups, one per nibble, each give the kinds possible for that
// nibble, and their AND gives the faults of the pair. The third and fourth bytes are checked by
// position: they must follow a lead two or three bytes back, and be continuation bytes after a
// continuation byte, which is what the last kind of pair fault flags.

#include <array>
#include <cstdint>

namespace marlet_kernels::utf8_validation {

// A set of nibble values, bit n for nibble n.
constexpr uint16_t nibbles(unsigned low, unsigned high) {
  uint16_t set = 0;
  for (unsigned n = low; n <= high; ++n) set = static_cast<uint16_t>(set | 1u << n);
  return set;
}

struct PairFault {
  uint16_t first_high, first_low, second_high;
};

constexpr uint16_t any = nibbles(0x0, 0xF);

// One bit each; the bit 7 kind, two continuation bytes in a row, is a fault only where no third
// or fourth byte is due.
constexpr PairFault pair_faults[8] = {
    // A lead without a continuation byte after it.
    {nibbles(0xC, 0xF), any, static_cast<uint16_t>(nibbles(0x0, 0x7) | nibbles(0xC, 0xF))},
    // A continuation byte after ASCII.
    {nibbles(0x0, 0x7), any, nibbles(0x8, 0xB)},
    // E0 80..9F: a three-byte form of a smaller value.
    {nibbles(0xE, 0xE), nibbles(0x0, 0x0), nibbles(0x8, 0x9)},
    // F4 90..BF and F5..FF 90..BF: above U+10FFFF.
    {nibbles(0xF, 0xF), nibbles(0x4, 0xF), nibbles(0x9, 0xB)},
    // ED A0..BF: a surrogate.
    {nibbles(0xE, 0xE), nibbles(0xD, 0xD), nibbles(0xA, 0xB)},
    // C0 and C1: two-byte forms of ASCII.
    {nibbles(0xC, 0xC), nibbles(0x0, 0x1), nibbles(0x8, 0xB)},
    // F0 80..8F (a four-byte form of a smaller value) and F5..FF 80..8F (too large).
    {nibbles(0xF, 0xF), static_cast<uint16_t>(nibbles(0x0, 0x0) | nibbles(0x5, 0xF)),
     nibbles(0x8, 0x8)},
    // Two continuation bytes in a row.
    {nibbles(0x8, 0xB), any, nibbles(0x8, 0xB)},
};
constexpr uint8_t two_continuations = 0x80;

enum class NibbleOf { first_high, first_low, second_high };

struct alignas(16) NibbleLookup {
  uint8_t entry[16];
};

constexpr NibbleLookup lookup_table(NibbleOf which) {
  NibbleLookup table{};
  for (unsigned n = 0; n < 16; ++n) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      const PairFault &f = pair_faults[bit];
      const uint16_t set = which == NibbleOf::first_high  ? f.first_high
                           : which == NibbleOf::first_low ? f.first_low
                                                          : f.second_high;
      if ((set >> n) & 1) table.entry[n] = static_cast<uint8_t>(table.entry[n] | 1u << bit);
    }
  }
  return table;
}

inline constexpr NibbleLookup first_high_table = lookup_table(NibbleOf::first_high);
inline constexpr NibbleLookup first_low_table = lookup_table(NibbleOf::first_low);
inline constexpr NibbleLookup second_high_table = lookup_table(NibbleOf::second_high);

// Limits for the last bytes of a vector of up to 128 bytes (the kernels take at most 64): a vector
// of n lanes loads the last n entries.
inline constexpr size_t limit_entries = 128;
using EndLimits = std::array<uint8_t, limit_entries>;

constexpr EndLimits limits_at_end(uint8_t third_last, uint8_t second_last, uint8_t last) {
  EndLimits limits{};
  for (uint8_t &limit : limits) limit = 0xFF;
  limits[limit_entries - 3] = third_last;
  limits[limit_entries - 2] = second_last;
  limits[limit_entries - 1] = last;
  return limits;
}

// The lowest value that, in the last bytes of a vector, leaves a sequence open: any lead in the
// last byte, a three- or four-byte lead in the one before, a four-byte lead before that.
inline constexpr EndLimits open_at_end = limits_at_end(0xF0 - 1, 0xE0 - 1, 0xC0 - 1);

// How much of a lead the last vector may leave open for the next to take the two-byte check:
// nothing in the two bytes before its last, at most a two-byte lead (C0..DF, at most 0x20 above
// BF) in the last. An open C0 or C1 goes to the two-byte check too, which refuses it.
inline constexpr EndLimits two_byte_open = limits_at_end(0, 0, 0xDF - 0xBF);

}  // namespace marlet_kernels::utf8_validation
