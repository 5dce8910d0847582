// The model's UTF-16 against glibc iconv, an implementation it shares nothing with: every scalar
// value alone and in a run, both ways; and every surrogate that is not half of a pair as U+FFFD,
// which is how Windows writes it (iconv refuses it instead).

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdint>
#include <string>
#include <vector>

#include <hex_dump.h>
#include <latin_reference.h>
#include <utf16_reference.h>

namespace {

// iconv's UTF-8 of little-endian UTF-16 units; empty when it refuses them.
std::string iconv_utf8(const std::vector<uint16_t> &units) {
  iconv_t converter = iconv_open("UTF-8", "UTF-16LE");
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in;
  for (const uint16_t unit : units) {
    in += static_cast<char>(unit & 0xFF);
    in += static_cast<char>(unit >> 8);
  }
  std::string out(4 * units.size() + 4, '\0');
  char *in_next = in.data();
  size_t in_left = in.size();
  char *out_next = out.data();
  size_t out_left = out.size();
  const bool ok =
      iconv(converter, &in_next, &in_left, &out_next, &out_left) != static_cast<size_t>(-1);
  iconv_close(converter);
  if (!ok) return {};
  out.resize(out.size() - out_left);
  return out;
}

TEST(Utf16Reference, EveryScalarValueAgreesWithIconv) {
  std::vector<uint16_t> run;
  std::string run_utf8;
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const std::vector<uint16_t> units = reference::encode_utf16(c);
    ASSERT_EQ(units.size(), c < 0x10000 ? 1u : 2u) << std::hex << static_cast<uint32_t>(c);
    const std::string utf8 = reference::utf16_to_utf8(units);
    ASSERT_EQ(utf8, reference::encode_utf8(c)) << std::hex << static_cast<uint32_t>(c);
    run.insert(run.end(), units.begin(), units.end());
    run_utf8 += utf8;
    // In runs, so that iconv is asked a few thousand times rather than a million.
    if (run.size() >= 512 || c == 0x10FFFF) {
      ASSERT_EQ(hex(iconv_utf8(run)), hex(run_utf8))
          << "run ending at U+" << std::hex << static_cast<uint32_t>(c);
      ASSERT_EQ(reference::utf16_to_utf8(run), run_utf8);
      run.clear();
      run_utf8.clear();
    }
  }
}

TEST(Utf16Reference, ASurrogateOutsideAPairIsTheReplacementCharacter) {
  const std::string replacement = "\xEF\xBF\xBD";
  for (uint32_t unit = 0xD800; unit <= 0xDFFF; ++unit) {
    const auto lone = static_cast<uint16_t>(unit);
    EXPECT_EQ(reference::utf16_to_utf8({lone}), replacement) << std::hex << unit;
    EXPECT_EQ(reference::utf16_to_utf8({'a', lone, 'b'}), "a" + replacement + "b")
        << std::hex << unit;
  }
  // A low one before a high one, two highs, a high one last: each alone.
  EXPECT_EQ(reference::utf16_to_utf8({0xDC00, 0xD800}), replacement + replacement);
  EXPECT_EQ(reference::utf16_to_utf8({0xD83D, 0xD83D, 0xDE00}), replacement + "\xF0\x9F\x98\x80");
  EXPECT_EQ(reference::utf16_to_utf8({'x', 0xDBFF}), "x" + replacement);
  // A zero unit is text like any other.
  EXPECT_EQ(reference::utf16_to_utf8({'a', 0, 'b'}), std::string("a\0b", 3));
}

}  // namespace
