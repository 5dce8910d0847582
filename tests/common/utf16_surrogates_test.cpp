// UTF-16's surrogates: the units of each kind, and pairs and code points past U+FFFF mapped to
// each other one to one.

#include <marlet_common/utf16_surrogates.h>

#include <gtest/gtest.h>

namespace {

using namespace marlet_utf16;

// Each range is tried at both ends and just outside. 0x1D800 lies past 16 bits: a check that cut
// its argument to char16_t would see 0xD800 and call it a high surrogate.
TEST(Surrogates, UnitsAtTheEdgesOfEachKind) {
  const struct {
    char32_t unit;
    bool high, low;
  } cases[] = {
      {0x0000, false, false}, {0xD7FF, false, false}, {0xD800, true, false},
      {0xDBFF, true, false},  {0xDC00, false, true},  {0xDFFF, false, true},
      {0xE000, false, false}, {0xFFFF, false, false}, {0x1D800, false, false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(is_high_surrogate(c.unit), c.high) << std::hex << static_cast<unsigned>(c.unit);
    EXPECT_EQ(is_low_surrogate(c.unit), c.low) << std::hex << static_cast<unsigned>(c.unit);
    EXPECT_EQ(is_surrogate(c.unit), c.high || c.low) << std::hex << static_cast<unsigned>(c.unit);
  }
}

// For 0x1F600, taking away 0x10000 leaves 0xF600: its top ten bits, 0x3D, give 0xD83D and its low
// ten, 0x200, give 0xDE00. From 0x103FF to 0x10400 the low half wraps and carries one into the
// high half.
TEST(Surrogates, KnownPairs) {
  const struct {
    char32_t code_point;
    char16_t high, low;
  } cases[] = {
      {0x10000, 0xD800, 0xDC00}, {0x1F600, 0xD83D, 0xDE00}, {0x10FFFF, 0xDBFF, 0xDFFF},
      {0x103FF, 0xD800, 0xDFFF}, {0x10400, 0xD801, 0xDC00},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(high_surrogate_of(c.code_point), c.high)
        << std::hex << static_cast<unsigned>(c.code_point);
    EXPECT_EQ(low_surrogate_of(c.code_point), c.low)
        << std::hex << static_cast<unsigned>(c.code_point);
    EXPECT_EQ(pair_value(c.high, c.low), c.code_point)
        << std::hex << static_cast<unsigned>(c.code_point);
  }
}

// Getting each code point back proves that no two share a pair. ASSERT ends the loop at the first
// mismatch, which keeps a broken mapping from printing up to a million failures.
TEST(Surrogates, EveryCodePointPastTheBasicPlaneIsOnePairAndBack) {
  for (char32_t c = 0x10000; c <= 0x10FFFF; ++c) {
    const char16_t high = high_surrogate_of(c), low = low_surrogate_of(c);
    ASSERT_TRUE(is_high_surrogate(high)) << std::hex << static_cast<unsigned>(c);
    ASSERT_TRUE(is_low_surrogate(low)) << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(pair_value(high, low), c);
  }
}

}  // namespace
