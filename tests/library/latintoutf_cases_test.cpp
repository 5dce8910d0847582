// latintoutf on the cases that define it, under the default code page, Windows-1252.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <marlet/marlet.h>
#include <wincompat/codepage.h>

#include <tracked_heap.h>

namespace {

struct latin_case {
  std::string in;
  std::string out;
};

void PrintTo(const latin_case &c, std::ostream *out) {
  *out << hex(c.in);
}

class LatinToUtfCase : public TrackedHeap, public ::testing::WithParamInterface<latin_case> {};

TEST_P(LatinToUtfCase, GivesTheDocumentedString) {
  const latin_case &c = GetParam();
  host_string result(latintoutf(c.in.c_str()));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(hex(result.get()), hex(c.out));
  EXPECT_EQ(vorel_heap_live_blocks(), 1u) << "the result is one block, nothing else stays";
}

INSTANTIATE_TEST_SUITE_P(
    Table, LatinToUtfCase,
    ::testing::Values(latin_case{"abc", "abc"},                    // ASCII copied
                      latin_case{"\xC3\xA9", "\xC3\xA9"},          // valid UTF-8 copied as is
                      latin_case{"\xE9", "\xC3\xA9"},              // e acute
                      latin_case{"\x80", "\xE2\x82\xAC"},          // euro sign
                      latin_case{"\x8C", "\xC5\x92"},              // OE ligature
                      latin_case{"caf\xE9", "caf\xC3\xA9"},        // Latin text
                      latin_case{"", ""},                          // empty
                      latin_case{"\x81\x8D", "\xC2\x81\xC2\x8D"},  // undefined bytes pass through
                      latin_case{"\xC3\xA9\xE9", "\xC3\x83\xC2\xA9\xC3\xA9"}));  // mixed: all

TEST(LatinToUtf, NullInputGivesNull) {
  EXPECT_EQ(latintoutf(nullptr), nullptr);
}

TEST_F(TrackedHeap, LatinToUtfIsIdempotent) {
  host_string once(latintoutf("na\xEFve \x80 \x9C"));
  ASSERT_NE(once, nullptr);
  host_string twice(latintoutf(once.get()));
  ASSERT_NE(twice, nullptr);
  EXPECT_STREQ(twice.get(), once.get());
}

// The 8-bit side is the active code page, not a fixed table: under Windows-1251 the same byte
// is Cyrillic.
TEST_F(TrackedHeap, LatinToUtfFollowsTheActiveCodePage) {
  ASSERT_NE(wincompat_set_active_code_page(1251), 0);
  host_string cyrillic(latintoutf("\xC0"));
  ASSERT_NE(wincompat_set_active_code_page(1252), 0);
  ASSERT_NE(cyrillic, nullptr);
  EXPECT_EQ(hex(cyrillic.get()), hex("\xD0\x90"));  // U+0410
}

// The round trip the module exists for: Latin-1 text to UTF-8 and back is the same text.
TEST_F(TrackedHeap, LatinOneTextSurvivesTheRoundTrip) {
  std::string latin;
  for (int b = 0xA0; b <= 0xFF; ++b) latin += static_cast<char>(b);
  latin += " plain ascii";
  host_string utf8(latintoutf(latin.c_str()));
  ASSERT_NE(utf8, nullptr);
  host_string back(utftolatin(utf8.get()));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(hex(back.get()), hex(latin));
}

}  // namespace
