// WideCharToMultiByte into the single-byte pages: every byte back from its unit, every other
// character as the default, surrogates, sizes and refused calls.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <guarded_buffer.h>
#include <wincompat/codepage.h>

#include "codepage_test_support.h"

namespace {

using wincompat_test::all_bytes;
using wincompat_test::single_byte_pages;
using wincompat_test::windows_units;

using units = std::vector<WCHAR>;

struct Encoded {
  std::string bytes;
  // Neither 0 nor 1, so a call that leaves the flag unset cannot pass for either answer.
  BOOL used_default = -1;
};

// Encodes exactly the given units with a buffer of the exact size.
Encoded encode(UINT code_page, const units &wide, const char *default_char = nullptr,
               DWORD flags = 0) {
  const int length = static_cast<int>(wide.size());
  // The query passes no flag pointer, so used_default comes from the writing call alone.
  const int needed =
      WideCharToMultiByte(code_page, flags, wide.data(), length, nullptr, 0, default_char, nullptr);
  guarded_buffer<char> text(static_cast<size_t>(needed));
  Encoded encoded;
  const int written = WideCharToMultiByte(code_page, flags, wide.data(), length, text.data(),
                                          needed, default_char, &encoded.used_default);
  EXPECT_EQ(written, needed);
  EXPECT_TRUE(text.canaries_intact());
  const std::vector<char> bytes = text.contents();
  encoded.bytes.assign(bytes.begin(), bytes.end());
  return encoded;
}

TEST(WideCharToSingleByte, DecodingThenEncodingGivesEveryByteOfEveryPageBack) {
  const std::string bytes = all_bytes();
  for (const auto &page : single_byte_pages) {
    SCOPED_TRACE(page.code_page);
    units wide(256);
    ASSERT_EQ(MultiByteToWideChar(page.code_page, 0, bytes.data(), 256, wide.data(), 256), 256);
    // This works only because no two bytes of a page decode to the same unit; otherwise one of
    // them would come back as the other. It covers undefined bytes too, as they decode to units of
    // their own.
    const Encoded back = encode(page.code_page, wide);
    EXPECT_EQ(back.bytes, bytes);
    EXPECT_EQ(back.used_default, 0);
    // The same through the active page.
    ASSERT_NE(wincompat_set_active_code_page(page.code_page), 0);
    EXPECT_EQ(encode(CP_ACP, wide, nullptr, WC_NO_BEST_FIT_CHARS).bytes, bytes);
  }
  // The active page outlives this test. Left alone, later CP_ACP calls in the process would go
  // through the last page of the list.
  wincompat_set_active_code_page(1252);
}

TEST(WideCharToSingleByte, EveryOtherCharacterBecomesTheDefaultWithNoBestFit) {
  for (const auto &page : single_byte_pages) {
    SCOPED_TRACE(page.code_page);
    // The way back, from the independent table of what Windows decodes each byte to.
    const units decoded = windows_units(page.code_page);
    ASSERT_EQ(decoded.size(), 256u);
    std::map<WCHAR, char> byte_of;
    for (int byte = 0; byte < 256; ++byte) byte_of[decoded[byte]] = static_cast<char>(byte);
    // Surrogates are skipped below because a lone one is an unpaired half, which the next test
    // covers.
    for (unsigned unit = 1; unit <= 0xFFFF; ++unit) {
      if (unit >= 0xD800 && unit <= 0xDFFF) continue;
      const auto known = byte_of.find(static_cast<WCHAR>(unit));
      // The flag is needed as well as the byte: the unit of '*' itself encodes to "*" with the
      // flag 0, while a character the page lacks gives the same "*" with the flag 1. On 1252,
      // U+0100 must give "*" and not a similar letter such as 'A'.
      const Encoded one = encode(page.code_page, {static_cast<WCHAR>(unit)}, "*");
      if (known != byte_of.end()) {
        ASSERT_EQ(one.bytes, std::string(1, known->second)) << std::hex << unit;
        ASSERT_EQ(one.used_default, 0) << std::hex << unit;
      } else {
        ASSERT_EQ(one.bytes, "*") << std::hex << unit;
        ASSERT_EQ(one.used_default, 1) << std::hex << unit;
      }
    }
  }
}

TEST(WideCharToSingleByte, ASurrogatePairIsOneCharacterAndAnUnpairedOneIsOne) {
  struct Case {
    const char *what;
    units wide;
    std::string bytes;
  } cases[] = {
      {"pair", {'a', 0xD83D, 0xDE00, 'b'}, "a?b"}, {"lone high", {'a', 0xD83D, 'b'}, "a?b"},
      {"lone low", {'a', 0xDE00, 'b'}, "a?b"},     {"reversed", {0xDE00, 0xD83D}, "??"},
      {"high at the end", {'a', 0xD83D}, "a?"},
  };
  for (const Case &c : cases) {
    const Encoded encoded = encode(1252, c.wide);
    EXPECT_EQ(encoded.bytes, c.bytes) << c.what;
    EXPECT_EQ(encoded.used_default, 1) << c.what;
  }
}

TEST(WideCharToSingleByte, LengthsSizesAndTooSmallBuffers) {
  const WCHAR wide[] = {'c', 'a', 'f', 0xE9, 0x20AC, 0};
  // Each unit here takes one byte, so the size is the unit count: five characters, plus the
  // terminator when the length is -1.
  EXPECT_EQ(WideCharToMultiByte(1252, 0, wide, -1, nullptr, 0, nullptr, nullptr), 6);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, wide, 5, nullptr, 0, nullptr, nullptr), 5);
  char text[6];
  BOOL used = -1;
  ASSERT_EQ(WideCharToMultiByte(1252, 0, wide, -1, text, 6, nullptr, &used), 6);
  // The explicit count of 6 keeps the final zero in the comparison. The euro sign, 0x20AC, is the
  // byte 80 on this page.
  EXPECT_EQ(std::string(text, 6), std::string("caf\xE9\x80\0", 6));
  EXPECT_EQ(used, 0);
  // The same characters on 1251, which has no é and puts the euro sign at 88.
  ASSERT_EQ(WideCharToMultiByte(1251, 0, wide, 5, text, 5, nullptr, &used), 5);
  EXPECT_EQ(std::string(text, 5), "caf?\x88");
  EXPECT_EQ(used, 1);

  // Five bytes are needed and four are offered. The call must not write even the four that would
  // fit.
  guarded_buffer<char> small(4);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, wide, 5, small.data(), 4, nullptr, nullptr), 0);
  EXPECT_TRUE(small.untouched());
}

}  // namespace
