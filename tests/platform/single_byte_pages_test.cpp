// The byte-to-UTF-16 tables of every single-byte page, against iconv and a few known values.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <wincompat/codepage.h>

#include "codepage_test_support.h"

namespace {

using wincompat_test::all_bytes;
using wincompat_test::guarded_buffer;
using wincompat_test::iconv_unit;
using wincompat_test::single_byte_pages;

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

TEST(SingleBytePages, EveryByteGivesOneUnitMatchingIconvWhereDefined) {
  for (const auto &page : single_byte_pages) {
    SCOPED_TRACE(page.code_page);
    const std::vector<WCHAR> units = decode_all_bytes(page.code_page);
    for (int byte = 0; byte < 256; ++byte) {
      SCOPED_TRACE(byte);
      const auto expected = iconv_unit(page.iconv_name, static_cast<unsigned char>(byte));
      EXPECT_EQ(units[byte], expected.value_or(static_cast<WCHAR>(byte)));
    }
    // Each byte alone decodes as it does within the run, with nothing held back.
    for (int byte = 0; byte < 256; ++byte) {
      const char single = static_cast<char>(byte);
      WCHAR unit = 0;
      ASSERT_EQ(MultiByteToWideChar(page.code_page, 0, &single, 1, &unit, 1), 1) << byte;
      EXPECT_EQ(unit, units[byte]) << byte;
    }
  }
}

// A few values written out by hand, so that a wrong iconv page name cannot pass unnoticed.
TEST(SingleBytePages, KnownLetters) {
  struct known {
    UINT code_page;
    unsigned char byte;
    WCHAR unit;
  };
  const known cases[] = {
      {1252, 0x80, 0x20AC}, {1252, 0x8C, 0x0152}, {1252, 0xE9, 0x00E9}, {1252, 0x9F, 0x0178},
      {874, 0xA1, 0x0E01},  {874, 0x80, 0x20AC},  {1250, 0x8A, 0x0160}, {1250, 0xA3, 0x0141},
      {1251, 0xC0, 0x0410}, {1251, 0x88, 0x20AC}, {1253, 0xC1, 0x0391}, {1254, 0xD0, 0x011E},
      {1255, 0xE0, 0x05D0}, {1256, 0xC7, 0x0627}, {1257, 0xC0, 0x0104}, {1258, 0xD0, 0x0110},
      {1258, 0x61, 0x0061},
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
