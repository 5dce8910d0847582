// WideCharToMultiByte into UTF-8 (single-byte pages: wide_to_single_byte_test.cpp): lengths, size
// queries, refused calls, surrogates, and every unit against a reference encoder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <guarded_buffer.h>
#include <latin_reference.h>
#include <wincompat/codepage.h>

#include "codepage_test_support.h"

namespace {

using Units = std::vector<WCHAR>;

const std::string replacement = "\xEF\xBF\xBD";

// Encodes exactly the given units with a buffer of the exact size.
std::string encode(const Units &wide) {
  const int length = static_cast<int>(wide.size());
  const int needed =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  GuardedBuffer<char> text(static_cast<size_t>(needed));
  const int written =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, text.data(), needed, nullptr, nullptr);
  EXPECT_EQ(written, needed);
  EXPECT_TRUE(text.canaries_intact());
  const std::vector<char> bytes = text.contents();
  return std::string(bytes.begin(), bytes.end());
}

TEST(WideCharToMultiByte, LengthMinusOneCountsTheZeroUnitExplicitLengthDoesNot) {
  const WCHAR wide[] = {'a', 0xE9, 0x20AC, 0};
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr), 7);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, 3, nullptr, 0, nullptr, nullptr), 6);

  GuardedBuffer<char> with_zero(7);
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, with_zero.data(), 7, nullptr, nullptr), 7);
  EXPECT_EQ(std::string(with_zero.data(), 7), std::string("a\xC3\xA9\xE2\x82\xAC\0", 7));
  EXPECT_TRUE(with_zero.canaries_intact());

  GuardedBuffer<char> without_zero(6);
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, 3, without_zero.data(), 6, nullptr, nullptr), 6);
  EXPECT_EQ(std::string(without_zero.data(), 6), "a\xC3\xA9\xE2\x82\xAC");
  EXPECT_TRUE(without_zero.canaries_intact());

  // A lone zero unit with -1 is the terminator alone.
  const WCHAR empty[] = {0};
  char byte = 'x';
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, empty, -1, &byte, 1, nullptr, nullptr), 1);
  EXPECT_EQ(byte, '\0');
}

TEST(WideCharToMultiByte, SizeQueryWritesNothingAndTooSmallGivesZero) {
  const Units wide(50, 0x20AC);  // 150 bytes of UTF-8
  GuardedBuffer<char> unused(16);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide.data(), 50, unused.data(), 0, nullptr, nullptr),
            150);
  EXPECT_TRUE(unused.untouched());
  for (int size : {1, 2, 100, 149}) {
    GuardedBuffer<char> text(static_cast<size_t>(size));
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide.data(), 50, text.data(), size, nullptr, nullptr),
              0);
    EXPECT_TRUE(text.untouched()) << size;
  }
}

TEST(WideCharToMultiByte, EmptyInputAndBadArgumentsGiveZero) {
  const WCHAR wide[] = {'a', 0};
  char byte = 'x';
  BOOL used = 0;
  using BadCall = wincompat_test::RefusedCall<WCHAR, char>;
  const BadCall calls[] = {
      {"empty input", CP_UTF8, 0, wide, 0, &byte, 1},
      {"empty size query", CP_UTF8, 0, wide, 0, nullptr, 0},
      {"null input", CP_UTF8, 0, nullptr, 1, &byte, 1},
      {"length below -1", CP_UTF8, 0, wide, -2, &byte, 1},
      {"negative size", CP_UTF8, 0, wide, 1, &byte, -1},
      {"null buffer with a size", CP_UTF8, 0, wide, 1, nullptr, 1},
      {"flags", CP_UTF8, 0x80, wide, 1, &byte, 1},
      {"default character", CP_UTF8, 0, wide, 1, &byte, 1, "?", nullptr},
      {"used-default flag", CP_UTF8, 0, wide, 1, &byte, 1, nullptr, &used},
      {"unknown page", 437, 0, wide, 1, &byte, 1},
      {"flags on a page", 1252, 0x80, wide, 1, &byte, 1},
      {"empty input on a page", 1252, 0, wide, 0, &byte, 1},
  };
  for (const BadCall &c : calls) {
    EXPECT_EQ(WideCharToMultiByte(c.code_page, c.flags, c.input, c.length, c.output, c.size,
                                  c.default_char, c.used_default),
              0)
        << c.what;
    EXPECT_EQ(byte, 'x') << c.what;
  }
}

TEST(WideCharToMultiByte, EveryBmpUnitAloneMatchesTheReference) {
  for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
    const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
    const std::string expected = surrogate ? replacement : reference::encode_utf8(unit);
    const std::string actual = encode({static_cast<WCHAR>(unit)});
    if (actual != expected) {
      ADD_FAILURE() << "unit " << std::hex << unit;
      break;
    }
  }
}

TEST(WideCharToMultiByte, EveryBmpUnitInOneRunMatchesTheReference) {
  // Surrogates are left out here so that none of them pairs up by accident.
  Units wide;
  std::string expected;
  for (uint32_t unit = 1; unit <= 0xFFFF; ++unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    wide.push_back(static_cast<WCHAR>(unit));
    expected += reference::encode_utf8(unit);
  }
  EXPECT_TRUE(encode(wide) == expected);
}

TEST(WideCharToMultiByte, EverySurrogatePairBecomesFourBytes) {
  Units wide;
  std::string expected;
  for (uint32_t high = 0xD800; high <= 0xDBFF; ++high) {
    for (uint32_t low = 0xDC00; low <= 0xDFFF; ++low) {
      wide.push_back(static_cast<WCHAR>(high));
      wide.push_back(static_cast<WCHAR>(low));
      expected += reference::encode_utf8(0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00));
    }
  }
  EXPECT_TRUE(encode(wide) == expected);
}

TEST(WideCharToMultiByte, UnpairedSurrogatesBecomeReplacementCharacters) {
  const std::string R = replacement;
  struct SurrogateCase {
    const char *what;
    Units wide;
    std::string expected;
  };
  const SurrogateCase cases[] = {
      {"high alone", {0xD800}, R},
      {"low alone", {0xDFFF}, R},
      {"high then letter", {0xDBFF, 'a'}, R + "a"},
      {"letter then low", {'a', 0xDC00}, "a" + R},
      {"low before high", {0xDC00, 0xD800}, R + R},
      {"two highs then low", {0xD83D, 0xD83D, 0xDE00}, R + "\xF0\x9F\x98\x80"},
      {"pair then low", {0xD83D, 0xDE00, 0xDE00}, "\xF0\x9F\x98\x80" + R},
      {"high at the end", {'a', 0xD800}, "a" + R},
      {"high before the zero unit", {0xD800, 0}, R + std::string(1, '\0')},
  };
  for (const SurrogateCase &c : cases) EXPECT_EQ(encode(c.wide), c.expected) << c.what;

  // A pair split by the explicit length is two unpaired halves.
  const WCHAR pair[] = {0xD83D, 0xDE00};
  GuardedBuffer<char> text(3);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, pair, 1, text.data(), 3, nullptr, nullptr), 3);
  EXPECT_EQ(std::string(text.data(), 3), R);
  EXPECT_TRUE(text.canaries_intact());
}

}  // namespace

namespace {

// Length -1 on strings short and long, with a pair, a lone surrogate or a unit at each edge of the
// UTF-8 lengths at every place around the point where plain steps hand over to the vector
// kernel: the size and the bytes are those of the same units given with their length, and the
// zero's byte after them, in a buffer of exactly that size.
// Also every buffer too small: short strings are written while measured, long ones after.
TEST(WideCharToMultiByte, LengthMinusOneAgreesWithTheLengthAcrossTheShortStringLimit) {
  for (size_t length = 0; length <= 80; ++length) {
    for (size_t at = 0; at <= length; ++at) {
      for (const Units &event :
           {Units{}, Units{0xD83D, 0xDE00}, Units{0xD800}, Units{0xE9}, Units{0x7F, 0x80},
            Units{0x7FF}, Units{0x800}, Units{0x20AC, 0xE9}, Units{0xFFFF}}) {
        Units wide(length, 'a');
        wide.insert(wide.begin() + static_cast<std::ptrdiff_t>(at), event.begin(), event.end());
        const std::string want = wide.empty() ? std::string() : encode(wide);
        Units terminated = wide;
        terminated.push_back(0);
        const int needed =
            WideCharToMultiByte(CP_UTF8, 0, terminated.data(), -1, nullptr, 0, nullptr, nullptr);
        ASSERT_EQ(needed, static_cast<int>(want.size()) + 1) << length << " " << at;
        GuardedBuffer<char> text(static_cast<size_t>(needed));
        ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, terminated.data(), -1, text.data(), needed,
                                      nullptr, nullptr),
                  needed);
        const std::vector<char> written = text.contents();
        ASSERT_EQ(std::string(written.begin(), written.end()), want + '\0') << length << " " << at;
        ASSERT_TRUE(text.canaries_intact()) << length << " " << at;
        // Too small by a byte or more: nothing past the buffer, and 0. Room to spare: the same.
        for (const int size : {1, needed / 2, needed - 1, needed + 3}) {
          if (size < 1) continue;
          GuardedBuffer<char> other(static_cast<size_t>(size));
          const int got = WideCharToMultiByte(CP_UTF8, 0, terminated.data(), -1, other.data(), size,
                                              nullptr, nullptr);
          ASSERT_EQ(got, size >= needed ? needed : 0) << length << " " << at << " " << size;
          ASSERT_TRUE(other.canaries_intact()) << length << " " << at << " " << size;
        }
      }
    }
  }
}

}  // namespace
