// MultiByteToWideChar: lengths, size queries, refused calls, and UTF-8 decoding.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <guarded_buffer.h>
#include <latin_reference.h>
#include <utf16_reference.h>
#include <wincompat/codepage.h>

#include "codepage_test_support.h"

namespace {

using Units = std::vector<WCHAR>;

// E9 must decode to the unit 0xE9 here, so every CP_ACP expectation in this test depends on the
// active page being one that does so, such as 1252. Code that switches the active page has to put
// it back.
TEST(MultiByteToWideChar, LengthMinusOneCountsTheTerminatorExplicitLengthDoesNot) {
  const char *text = "caf\xE9";
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 5);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 4, nullptr, 0), 4);

  // The buffer has exactly the five units the size query promised, so a sixth unit would land on a
  // canary.
  GuardedBuffer<WCHAR> with_zero(5);
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, with_zero.data(), 5), 5);
  EXPECT_EQ(with_zero.contents(), (Units{'c', 'a', 'f', 0xE9, 0}));
  EXPECT_TRUE(with_zero.canaries_intact());

  GuardedBuffer<WCHAR> without_zero(4);
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 4, without_zero.data(), 4), 4);
  EXPECT_EQ(without_zero.contents(), (Units{'c', 'a', 'f', 0xE9}));
  EXPECT_TRUE(without_zero.canaries_intact());

  // The empty string with -1 is its terminator alone.
  WCHAR unit = 1;
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "", -1, &unit, 1), 1);
  EXPECT_EQ(unit, 0);
}

TEST(MultiByteToWideChar, ExplicitLengthReadsPastZeroBytes) {
  // No terminator follows the array, so the length alone bounds the read. The last byte shows that
  // decoding went on past the zero: 0x80 becomes 0x20AC on page 1252, not a copy of its own value.
  const char text[] = {'a', '\0', '\x80'};
  GuardedBuffer<WCHAR> wide(3);
  ASSERT_EQ(MultiByteToWideChar(1252, 0, text, 3, wide.data(), 3), 3);
  EXPECT_EQ(wide.contents(), (Units{'a', 0, 0x20AC}));
  EXPECT_TRUE(wide.canaries_intact());
}

TEST(MultiByteToWideChar, SizeQueryWritesNothing) {
  for (UINT code_page : {UINT{CP_ACP}, UINT{CP_UTF8}, 1251u}) {
    GuardedBuffer<WCHAR> wide(8);
    EXPECT_EQ(MultiByteToWideChar(code_page, 0, "abc", 3, nullptr, 0), 3);
    // A size of 0 makes this a query even with a real buffer. It must return 3, and must not be
    // taken for a buffer that is too small, which would give 0.
    EXPECT_EQ(MultiByteToWideChar(code_page, 0, "abc", 3, wide.data(), 0), 3);
    EXPECT_TRUE(wide.untouched());
  }
}

TEST(MultiByteToWideChar, BufferTooSmallGivesZeroAndWritesNothing) {
  // A hundred E9 bytes need 100 units on each of these pages. On the single-byte pages each byte
  // is one unit; in UTF-8 each E9 is a lead byte with no continuation after it, so each becomes
  // one U+FFFD. Even size 99 is therefore one unit short everywhere.
  const std::string text(100, '\xE9');
  for (UINT code_page : {UINT{CP_ACP}, UINT{CP_UTF8}, 874u}) {
    for (int size : {1, 50, 99}) {
      GuardedBuffer<WCHAR> wide(size);
      EXPECT_EQ(MultiByteToWideChar(code_page, 0, text.data(), 100, wide.data(), size), 0);
      EXPECT_TRUE(wide.untouched()) << code_page << " size " << size;
    }
  }
  // Four bytes of UTF-8 decode to two units: one unit of room is too little.
  WCHAR unit = 0x5A5A;
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, &unit, 1), 0);
  EXPECT_EQ(unit, 0x5A5A);
}

TEST(MultiByteToWideChar, EmptyInputAndBadArgumentsGiveZero) {
  WCHAR unit = 0x5A5A;
  using BadCall = wincompat_test::RefusedCall<char, WCHAR>;
  // The rows share one output unit that is never reset, so a refused call that wrote to it would
  // fail its own row and the rows after it. To add a row, keep its other arguments valid, so that
  // the fault it names is the only reason for the 0.
  const BadCall calls[] = {
      {"empty input", CP_ACP, 0, "abc", 0, &unit, 1},
      {"empty UTF-8 input", CP_UTF8, 0, "abc", 0, &unit, 1},
      {"empty size query", CP_ACP, 0, "abc", 0, nullptr, 0},
      {"null text", CP_ACP, 0, nullptr, 1, &unit, 1},
      {"null text, -1", CP_ACP, 0, nullptr, -1, nullptr, 0},
      {"length below -1", CP_ACP, 0, "a", -2, &unit, 1},
      {"negative size", CP_ACP, 0, "a", 1, &unit, -1},
      {"null buffer with a size", CP_ACP, 0, "a", 1, nullptr, 1},
      {"flags", CP_ACP, 1, "a", 1, &unit, 1},
      {"UTF-8 flags", CP_UTF8, 8, "a", 1, &unit, 1},
      {"unknown page", 437, 0, "a", 1, &unit, 1},
  };
  for (const BadCall &c : calls) {
    EXPECT_EQ(MultiByteToWideChar(c.code_page, c.flags, c.input, c.length, c.output, c.size), 0)
        << c.what;
    EXPECT_EQ(unit, 0x5A5A) << c.what;
  }
}

// Measures first, then decodes into a buffer of exactly that size, so any disagreement between the
// two passes shows up as a wrong count or a damaged canary. The length is explicit, so zero bytes
// inside the text are decoded like others.
Units decode_utf8(const std::string &text) {
  const int length = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  GuardedBuffer<WCHAR> wide(static_cast<size_t>(needed));
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), needed), needed);
  EXPECT_TRUE(wide.canaries_intact());
  return wide.contents();
}

TEST(MultiByteToWideCharUtf8, IllFormedPartsBecomeOneReplacementEach) {
  constexpr WCHAR R = 0xFFFD;
  struct Utf8Case {
    const char *bytes;
    Units expected;
  };
  // Bytes that form a valid beginning of a sequence share one replacement, and decoding resumes at
  // the byte that broke it: E2 82 41 gives one U+FFFD and then 'A'. A byte that cannot follow its
  // lead starts afresh, so in E0 80 80 the lead stands alone and each 80 is a replacement of its
  // own.
  const Utf8Case cases[] = {
      {"\xC3\xA9", {0xE9}},
      {"\xE2\x82\xAC", {0x20AC}},
      {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
      {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
      {"\x80", {R}},
      {"\xBF\x41", {R, 'A'}},
      {"\xFF\xFE", {R, R}},
      {"\xC0\x80", {R, R}},                // overlong lead
      {"\xC1\xBF", {R, R}},                // overlong lead
      {"\xE0\x80\x80", {R, R, R}},         // overlong three-byte form
      {"\xED\xA0\x80", {R, R, R}},         // encoded surrogate
      {"\xF4\x90\x80\x80", {R, R, R, R}},  // past U+10FFFF
      {"\xF5\x80\x80\x80", {R, R, R, R}},
      {"\xE2\x82", {R}},  // cut short: the bytes that began well go together
      {"\xF0\x9F\x98", {R}},
      {"\xE2\x82\x41", {R, 'A'}},
      {"\xC3\xC3\xA9", {R, 0xE9}},
      {"a\xE9z", {'a', R, 'z'}},
  };
  for (const Utf8Case &c : cases) {
    // The bytes become a std::string up to their first zero, so a row cannot contain a zero byte.
    // In a new row, also mind that a hex escape swallows any hex digit written straight after it.
    EXPECT_EQ(decode_utf8(c.bytes), c.expected) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(MultiByteToWideCharUtf8, EveryScalarValueDecodesInOneRun) {
  std::string text;
  Units expected;
  // The run starts at U+0000 and crosses each change of encoded length, at 0x80, 0x800 and
  // 0x10000. It comes to 4,382,592 bytes and 2,160,640 units, since each code point from 0x10000
  // up takes two units.
  for (uint32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
    // Surrogates are not scalar values; their three-byte forms would decode to replacements, as
    // the ED A0 80 row above shows.
    if (code_point >= 0xD800 && code_point <= 0xDFFF) continue;
    text += reference::encode_utf8(code_point);
    for (WCHAR unit : reference::encode_utf16(code_point)) expected.push_back(unit);
  }
  EXPECT_TRUE(decode_utf8(text) == expected);
}

}  // namespace
