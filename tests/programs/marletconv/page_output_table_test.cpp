// The converter's way into each Windows page, built from the page's decoding, must write every
// character of the Basic Multilingual Plane as the platform's own encoder does: its byte where
// the page has one, and otherwise its decomposition in the page's letters and marks, or a loss,
// never the encoder's default.

#include <gtest/gtest.h>

#include <string>

#include <marlet_common/utf8_bytes.h>
#include <wincompat/codepage.h>

#include "exact_conversion.h"

namespace {

using marletconv::ExactConverter;
using marletconv::Loss;
using marletconv::LossKind;
using program_support::Encoding;

TEST(PageOutputTable, EveryCharacterIsThePlatformsByteOrNoneOfIt) {
  for (const unsigned code_page :
       {874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u}) {
    SCOPED_TRACE(code_page);
    ExactConverter converter({Encoding::Kind::utf8, 0}, {Encoding::Kind::code_page, code_page});
    int written = 0, lost = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      char utf8[4];
      const std::size_t length = static_cast<std::size_t>(marlet_utf8::put_utf8(c, utf8) - utf8);
      Loss loss;
      converter.convert(utf8, length, loss);
      const std::string out(converter.data(), converter.size());
      const WCHAR unit = static_cast<WCHAR>(c);
      char byte = 0;
      BOOL used_default = 0;
      ASSERT_EQ(WideCharToMultiByte(code_page, 0, &unit, 1, &byte, 1, "?", &used_default), 1);
      if (!used_default) {
        ++written;
        ASSERT_EQ(out, std::string(1, byte)) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(loss.kind, LossKind::none) << std::hex << static_cast<unsigned>(c);
      } else if (loss.kind == LossKind::none) {
        ASSERT_FALSE(out.empty()) << std::hex << static_cast<unsigned>(c);
      } else {
        ++lost;
        ASSERT_EQ(loss.kind, LossKind::not_in_page) << std::hex << static_cast<unsigned>(c);
        ASSERT_TRUE(out.empty()) << std::hex << static_cast<unsigned>(c);
      }
    }
    // Each of the page's bytes is the one character's that decodes to it.
    EXPECT_EQ(written, 256);
    EXPECT_GT(lost, 0);
  }
}

}  // namespace
