// The byte-to-UTF-16 tables of every single-byte page: against Windows' tables in
// platform/data/windows_mbtable.txt, iconv where it defines a byte, and a few values by hand.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <guarded_buffer.h>
#include <wincompat/codepage.h>

#include "codepage_test_support.h"

namespace {

using wincompat_test::all_bytes;
using wincompat_test::iconv_unit;
using wincompat_test::single_byte_pages;
using wincompat_test::windows_units;

// Decodes all 256 bytes in one call through the given page.
std::vector<WCHAR> decode_all_bytes(UINT code_page) {
  const std::string bytes = all_bytes();
  guarded_buffer<WCHAR> wide(256);
  EXPECT_EQ(MultiByteToWideChar(code_page, 0, bytes.data(), 256, nullptr, 0), 256);
  EXPECT_EQ(MultiByteToWideChar(code_page, 0, bytes.data(), 256, wide.data(), wide.size()), 256);
  EXPECT_TRUE(wide.canaries_intact());
  return wide.contents();
}

TEST(Windows1252, MatchesIconvAndDecodesItsFiveUndefinedBytesByValue) {
  const std::set<int> undefined = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
  const std::vector<WCHAR> units = decode_all_bytes(1252);
  int defined_high_bytes = 0;
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const auto expected = iconv_unit("CP1252", static_cast<unsigned char>(byte));
    if (undefined.count(byte) != 0) {
      EXPECT_FALSE(expected.has_value()) << "iconv defines a byte we treat as undefined";
      EXPECT_EQ(units[byte], byte);
    } else {
      ASSERT_TRUE(expected.has_value());
      EXPECT_EQ(units[byte], *expected);
      if (byte >= 0x80) ++defined_high_bytes;
    }
  }
  EXPECT_EQ(defined_high_bytes, 123);
}

TEST(SingleBytePages, EveryByteDecodesAsWindowsDecodesIt) {
  for (const auto &page : single_byte_pages) {
    SCOPED_TRACE(page.code_page);
    const std::vector<WCHAR> windows = windows_units(page.code_page);
    ASSERT_EQ(windows.size(), 256u);
    EXPECT_EQ(decode_all_bytes(page.code_page), windows);
    // Each byte alone, which no vector decoder sees: nothing is held back or combined.
    for (int byte = 0; byte < 256; ++byte) {
      const char single = static_cast<char>(byte);
      WCHAR unit = 0;
      ASSERT_EQ(MultiByteToWideChar(page.code_page, 0, &single, 1, &unit, 1), 1) << byte;
      EXPECT_EQ(unit, windows[byte]) << byte;
    }
  }
}

// The vector decoders widen a byte that decodes to the unit of its own value without looking it
// up, by a bitmap of such bytes that each table carries: every high byte, at every position of
// a run of ASCII longer than two of the widest blocks, shows whether that bitmap is exact.
TEST(SingleBytePages, EveryHighByteDecodesAsWindowsDoesInEveryLaneOfARun) {
  constexpr int length = 80;
  for (const auto &page : single_byte_pages) {
    SCOPED_TRACE(page.code_page);
    const std::vector<WCHAR> windows = windows_units(page.code_page);
    ASSERT_EQ(windows.size(), 256u);
    for (int byte = 0x80; byte < 0x100; ++byte) {
      for (int position = 0; position < length; ++position) {
        std::string in(length + position % 8, 'a');
        const char *text = in.data() + position % 8;  // and at a few alignments
        in[position % 8 + position] = static_cast<char>(byte);
        std::vector<WCHAR> expected(length, 'a');
        expected[position] = windows[byte];
        guarded_buffer<WCHAR> wide(length);
        ASSERT_EQ(MultiByteToWideChar(page.code_page, 0, text, length, wide.data(), length),
                  length);
        ASSERT_EQ(wide.contents(), expected) << "byte " << byte << " at " << position;
        ASSERT_TRUE(wide.canaries_intact());
      }
    }
  }
}

// An independent check of the data file: wherever iconv defines a byte, Windows agrees with it.
TEST(SingleBytePages, WindowsTablesAgreeWithIconvWhereverIconvDefinesAByte) {
  for (const auto &page : single_byte_pages) {
    SCOPED_TRACE(page.code_page);
    const std::vector<WCHAR> windows = windows_units(page.code_page);
    ASSERT_EQ(windows.size(), 256u);
    int defined = 0;
    for (int byte = 0; byte < 256; ++byte) {
      const auto expected = iconv_unit(page.iconv_name, static_cast<unsigned char>(byte));
      if (!expected.has_value()) continue;
      ++defined;
      EXPECT_EQ(windows[byte], *expected) << byte;
    }
    EXPECT_GT(defined, 128) << "iconv does not know this page";
  }
}

// A few values written out by hand, so that a wrong data file or page number cannot pass
// unnoticed.
TEST(SingleBytePages, KnownLetters) {
  struct known {
    UINT code_page;
    unsigned char byte;
    WCHAR unit;
  };
  // Letters of each page; then bytes the pages leave undefined, which Windows decodes to
  // private-use units (and 1255's CA to the Hebrew point holam haser for vav) where iconv decodes
  // nothing; then undefined bytes that keep their value, as C1 controls.
  const known cases[] = {
      {1252, 0x80, 0x20AC}, {1252, 0x8C, 0x0152}, {1252, 0xE9, 0x00E9}, {1252, 0x9F, 0x0178},
      {874, 0xA1, 0x0E01},  {874, 0x80, 0x20AC},  {1250, 0x8A, 0x0160}, {1250, 0xA3, 0x0141},
      {1251, 0xC0, 0x0410}, {1251, 0x88, 0x20AC}, {1253, 0xC1, 0x0391}, {1254, 0xD0, 0x011E},
      {1255, 0xE0, 0x05D0}, {1256, 0xC7, 0x0627}, {1257, 0xC0, 0x0104}, {1258, 0xD0, 0x0110},
      {1258, 0x61, 0x0061}, {874, 0xDB, 0xF8C1},  {874, 0xDE, 0xF8C4},  {874, 0xFC, 0xF8C5},
      {874, 0xFF, 0xF8C8},  {1253, 0xAA, 0xF8F9}, {1253, 0xD2, 0xF8FA}, {1253, 0xFF, 0xF8FB},
      {1255, 0xCA, 0x05BA}, {1255, 0xD9, 0xF88D}, {1255, 0xDF, 0xF893}, {1255, 0xFB, 0xF894},
      {1255, 0xFF, 0xF896}, {1257, 0xA1, 0xF8FC}, {1257, 0xA5, 0xF8FD}, {874, 0x81, 0x0081},
      {1253, 0x81, 0x0081}, {1255, 0x8A, 0x008A}, {1257, 0x9F, 0x009F},
  };
  for (const known &c : cases) {
    const char byte = static_cast<char>(c.byte);
    WCHAR unit = 0;
    ASSERT_EQ(MultiByteToWideChar(c.code_page, 0, &byte, 1, &unit, 1), 1);
    EXPECT_EQ(unit, c.unit) << c.code_page << " byte " << int{c.byte};
  }
}

TEST(SingleBytePages, UnknownPagesDecodeNothing) {
  const std::string bytes = "abc";
  for (UINT code_page : {1u, 2u, 3u, 437u, 850u, 932u, 1200u, 1249u, 1259u, 28591u, 65000u}) {
    guarded_buffer<WCHAR> wide(3);
    EXPECT_EQ(MultiByteToWideChar(code_page, 0, bytes.data(), 3, nullptr, 0), 0) << code_page;
    EXPECT_EQ(MultiByteToWideChar(code_page, 0, bytes.data(), 3, wide.data(), 3), 0) << code_page;
    EXPECT_TRUE(wide.untouched());
  }
}

}  // namespace
