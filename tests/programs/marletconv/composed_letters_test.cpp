// CP1255 and CP1258 lack most precomposed letters of their scripts and write them as a letter and
// combining marks instead: -t writes every BMP character as iconv does wherever iconv's bytes are
// canonically the same text, and elsewhere writes that text or nothing; -f keeps the page's
// letter and marks apart, as Windows decodes them, so that the bytes come back as they were.

#include <gtest/gtest.h>
#include <iconv.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <string>

#include <hex_dump.h>
#include <latin_reference.h>

#include "exact_conversion_names.h"

namespace marletconv_test {
namespace {

// Canonically the same text, by ICU's decomposition of both.
bool canonically_equal(const std::string &a, const std::string &b) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2 *nfd = unorm2_getNFDInstance(&status);
  const auto decomposed = [&](const std::string &text) {
    UChar units[64], normal[64];
    int32_t length = 0;
    u_strFromUTF8(units, 64, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    const int32_t n = unorm2_normalize(nfd, units, length, normal, 64, &status);
    return std::u16string(reinterpret_cast<const char16_t *>(normal), n > 0 ? n : 0);
  };
  const bool equal = decomposed(a) == decomposed(b);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  return equal;
}

// iconv's bytes for character, or false when it cannot write it.
bool iconv_bytes(iconv_t to_page, const std::string &character, std::string &bytes) {
  iconv(to_page, nullptr, nullptr, nullptr, nullptr);
  char in[8], out[16];
  character.copy(in, character.size());
  char *from = in, *to = out;
  std::size_t left = character.size(), room = sizeof out;
  const std::size_t done = iconv(to_page, &from, &left, &to, &room);
  if (done == static_cast<std::size_t>(-1) || left != 0) return false;
  bytes.assign(out, static_cast<std::size_t>(to - out));
  return true;
}

TEST(ComposedLetters, EveryBmpCharacterIsWrittenAsIconvWritesIt) {
  for (const unsigned code_page : {1255u, 1258u}) {
    const std::string name = "CP" + std::to_string(code_page);
    SCOPED_TRACE(name);
    const Encoding page{Encoding::Kind::code_page, code_page};
    ExactConverter to_page(utf8, page), from_page(page, utf8);
    const iconv_t theirs = iconv_open(name.c_str(), "UTF-8");
    ASSERT_NE(theirs, reinterpret_cast<iconv_t>(-1));
    for (char32_t c = 1; c < 0x10000; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      const std::string character = reference::encode_utf8(c);
      Loss loss;
      to_page.convert(character.data(), character.size(), loss);
      const std::string ours(to_page.data(), to_page.size());
      std::string iconvs;
      const bool iconv_wrote = iconv_bytes(theirs, character, iconvs);
      if (iconv_wrote && loss.kind == LossKind::none && ours == iconvs) continue;
      // A single byte is the page's own character, as Windows decodes it; glibc leaves some of
      // them undefined.
      if (ours.size() == 1) continue;
      // Where iconv writes the same text, we write it as iconv does.
      if (iconv_wrote) {
        from_page.convert(iconvs.data(), iconvs.size(), loss);
        EXPECT_FALSE(canonically_equal(std::string(from_page.data(), from_page.size()), character))
            << std::hex << "U+" << int(c) << ": ours " << hex(ours) << ", iconv's " << hex(iconvs);
      }
      // Elsewhere what we write is the same text, or nothing.
      if (!ours.empty()) {
        from_page.convert(ours.data(), ours.size(), loss);
        EXPECT_TRUE(canonically_equal(std::string(from_page.data(), from_page.size()), character))
            << std::hex << "U+" << int(c) << ": " << hex(ours);
      }
    }
    iconv_close(theirs);
  }
}

// The page's letter and mark decode apart, as Windows decodes them (iconv composes them), and
// the composed letter that -t writes as the two comes back apart too.
TEST(ComposedLetters, FromThePageTheMarksStayApart) {
  const Encoding cp1258{Encoding::Kind::code_page, 1258};
  Loss loss;
  ExactConverter from_page(cp1258, utf8), to_page(utf8, cp1258);
  from_page.convert("e\xEC", 2, loss);
  EXPECT_EQ(hex(std::string(from_page.data(), from_page.size())), hex("e\xCC\x81"));
  const std::string composed = "\xE1\xBA\xA5";  // U+1EA5, a with circumflex and acute
  to_page.convert(composed.data(), composed.size(), loss);
  EXPECT_EQ(hex(std::string(to_page.data(), to_page.size())), hex("\xE2\xEC"));
  from_page.convert(to_page.data(), to_page.size(), loss);
  EXPECT_EQ(hex(std::string(from_page.data(), from_page.size())), hex("\xC3\xA2\xCC\x81"));
}

}  // namespace
}  // namespace marletconv_test
