// Exact conversions of one line (-f and -t): every byte of every single-byte page there and
// back, characters an output lacks and malformed UTF-8 left out and found at their byte.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include <hex_dump.h>
#include <latin_reference.h>
#include <one_fault_text.h>

#include "exact_conversion_names.h"

namespace marletconv_test {
namespace {

// Checks conversions of a line held in memory, comparing both the output and the first loss.
// Expected results come from literal tables, from the same bytes converted singly, from a round
// trip, and from a small model built on a separate UTF-8 validity check. Most conversions go
// through a helper that builds a converter for that one call. The long-text and one-fault tests
// keep a converter across calls instead, so they also need a result to carry nothing over from the
// call before.
const Encoding latin1{Encoding::Kind::latin1, 0};
Encoding page(unsigned code_page) {
  return {Encoding::Kind::code_page, code_page};
}
const unsigned pages[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

// The output is copied into the result before the local converter goes away, so the caller never
// holds a pointer into it.
Converted convert(const Encoding &from, const Encoding &to, const std::string &line) {
  ExactConverter converter(from, to);
  Converted converted;
  converter.convert(line.data(), line.size(), converted.loss);
  converted.text.assign(converter.data(), converter.size());
  return converted;
}

std::string all_bytes() {
  std::string bytes;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

TEST(ExactConversion, EveryByteOfEveryPageToUtf8AndBack) {
  const std::string bytes = all_bytes();
  for (const Encoding &encoding :
       {latin1, page(874), page(1250), page(1251), page(1252), page(1253), page(1254), page(1255),
        page(1256), page(1257), page(1258)}) {
    SCOPED_TRACE(program_support::encoding_name(encoding));
    const Converted there = convert(encoding, utf8, bytes);
    // No loss is allowed even for bytes a page leaves undefined: they must map to some character,
    // or the way back could not restore all 256.
    EXPECT_EQ(there.loss.kind, LossKind::none);
    const Converted back = convert(utf8, encoding, there.text);
    EXPECT_EQ(back.loss.kind, LossKind::none);
    EXPECT_EQ(hex(back.text), hex(bytes));
  }
  // The zero byte is a character like any other, and Latin-1's bytes are their code points.
  EXPECT_EQ(convert(latin1, utf8, std::string("a\0\xE9\x80", 4)).text,
            std::string("a\0\xC3\xA9\xC2\x80", 6));
  // 80 is U+20AC, so E2 82 AC; 81 is undefined in 1252 and passes as U+0081, so C2 81; 8C is
  // U+0152, so C5 92.
  EXPECT_EQ(convert(page(1252), utf8, "\x80\x81\x8C").text, "\xE2\x82\xAC\xC2\x81\xC5\x92");
}

// Long text goes through the page kernel's vectors: it must agree, at lengths around every kind
// of vector end, with the bytes converted one by one.
TEST(ExactConversion, LongSingleByteTextAgreesWithItsBytesOneByOne) {
  // The fixed seed gives the same text on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string text(3 * 16384 + 100, '\0');
  // About one byte in four takes any value and the rest are lowercase letters, which mixes short
  // ASCII runs with bytes that grow in UTF-8.
  for (char &c : text) c = static_cast<char>(rng() % 4 == 0 ? rng() : 'a' + rng() % 26);
  for (const unsigned code_page : pages) {
    SCOPED_TRACE(code_page);
    // Each byte's UTF-8, converted alone; a prefix's is where its last byte's ends.
    std::string one_by_one;
    std::vector<std::size_t> ends;
    for (const char c : text) {
      one_by_one += convert(page(code_page), utf8, std::string(1, c)).text;
      // Entry n - 1 is the UTF-8 size of the first n bytes: for "a" then 80 in 1252 the entries
      // are 1 and 4.
      ends.push_back(one_by_one.size());
    }
    ExactConverter converter(page(code_page), utf8);
    // One below, at and one above 16384, then 32775, then the whole text of 49252 bytes.
    for (const std::size_t length : {16383u, 16384u, 16385u, 2 * 16384u + 7, 3 * 16384u + 100}) {
      Loss loss;
      converter.convert(text.data(), length, loss);
      ASSERT_EQ(std::string(converter.data(), converter.size()),
                one_by_one.substr(0, ends[length - 1]))
          << length;
    }
    const Converted back = convert(utf8, page(code_page), one_by_one);
    EXPECT_EQ(back.loss.kind, LossKind::none);
    // Compared as a bool, so a failure does not print both long texts.
    EXPECT_TRUE(back.text == text);
  }
}

TEST(ExactConversion, WhatTheOutputLacksIsLeftOutAndTheFirstIsFound) {
  const struct {
    const char *what;
    Encoding from, to;
    std::string line, text;
    LossKind kind;
    // Counted from 1 in the input, at the lost character's first byte: in "a" then the euro it is
    // 2. Later losses are dropped from the output too, but only the first is recorded.
    std::size_t byte;
    char32_t code_point;
  } cases[] = {
      {"euro into Latin-1", utf8, latin1,
       "a\xE2\x82\xAC"
       "b\xC5\x92",
       "ab", LossKind::beyond_latin1, 2, 0x20AC},
      {"euro into 1252", utf8, page(1252),
       "a\xE2\x82\xAC"
       "b\xC5\x92",
       "a\x80"
       "b\x8C",
       LossKind::none, 0, 0},
      {"U+0080 into 1252", utf8, page(1252), "x\xC2\x80", "x", LossKind::not_in_page, 2, 0x80},
      {"U+0081 into 1252 (an undefined byte's)", utf8, page(1252), "\xC2\x81", "\x81",
       LossKind::none, 0, 0},
      {"emoji into 1252", utf8, page(1252), "\xF0\x9F\x98\x80!", "!", LossKind::not_in_page, 1,
       0x1F600},
      {"U+FFFD written, not malformed", utf8, utf8, "\xEF\xBF\xBD", "\xEF\xBF\xBD", LossKind::none,
       0, 0},
      {"U+FFFD into 1252", utf8, page(1252), "e\xEF\xBF\xBD", "e", LossKind::not_in_page, 2,
       0xFFFD},
      {"malformed into 1252", utf8, page(1252), "ab\xC3(\xE9", "ab(", LossKind::malformed, 3, 0},
      {"1252 into 1251", page(1252), page(1251), "\xE9t\xE9 \x80", "t \x88", LossKind::not_in_page,
       1, 0xE9},
      {"Latin-1 into 1252", latin1, page(1252), "\x80\xE9", "\xE9", LossKind::not_in_page, 1, 0x80},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const Converted converted = convert(c.from, c.to, c.line);
    EXPECT_EQ(converted.loss.kind, c.kind);
    EXPECT_EQ(hex(converted.text), hex(c.text));
    // Rows without a loss hold zeros as filler for the byte and code point, so these are not
    // compared.
    if (c.kind == LossKind::none) continue;
    EXPECT_EQ(converted.loss.byte, c.byte);
    // A malformed byte stands for no character, so its row has no code point to check.
    if (c.kind != LossKind::malformed) {
      EXPECT_EQ(converted.loss.code_point, c.code_point);
    }
  }
}

// The model: a byte is kept when it belongs to a well-formed character, dropped otherwise.
Converted utf8_kept(const std::string &text) {
  Converted kept;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = 0;
    // The shortest valid length is exactly one character, since no well-formed character begins
    // with a shorter one.
    for (std::size_t l = 1; l <= 4 && i + l <= text.size() && length == 0; ++l)
      if (reference::valid_utf8(text.substr(i, l))) length = l;
    if (length == 0) {
      if (kept.loss.kind == LossKind::none) {
        kept.loss.kind = LossKind::malformed;
        kept.loss.byte = i + 1;
      }
      // Only one byte is skipped, so reading resumes right after it: in C3 28 the C3 goes and the
      // parenthesis stays.
      ++i;
      continue;
    }
    kept.text += text.substr(i, length);
    i += length;
  }
  return kept;
}

TEST(ExactConversion, OneFaultAnywhereInUtf8IsFoundAtItsByteAndLeftOut) {
  ExactConverter converter(utf8, utf8);
  // Shared by all the texts, so a loss left over from a faulty one would show as a mismatch on a
  // later valid one.
  Loss loss;
  one_fault::for_each_one_fault_text(
      one_fault::utf8_faults(),
      [&](const std::string &text, std::size_t offset, const one_fault::Fault &f) {
        converter.convert(text.data(), text.size(), loss);
        const std::string out(converter.data(), converter.size());
        const Converted want = utf8_kept(text);
        EXPECT_EQ(loss.kind, want.loss.kind) << f.name << " at alignment " << offset;
        EXPECT_EQ(loss.byte, want.loss.byte) << f.name << " at alignment " << offset;
        EXPECT_EQ(out, want.text) << f.name << " at alignment " << offset;
        // Ties the model to the fault's own flag, so that model and converter cannot pass by
        // sharing a mistake about validity.
        EXPECT_EQ(want.loss.kind == LossKind::none, f.valid) << f.name;
        return !::testing::Test::HasFailure();
      },
      7);
}

}  // namespace
}  // namespace marletconv_test
