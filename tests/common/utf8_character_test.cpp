// Every lead byte with every second byte, and the later bytes at the edges of their ranges, read
// by read_character against Unicode's definition worked out from code point ranges: a byte
// string is the start of a character when some scalar value of the length its lead byte gives
// has an encoding that begins with it.

#include <marlet_common/utf8_character.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "guarded_pages.h"
#include "hex_dump.h"
#include "latin_reference.h"

namespace {

// The bytes a lead byte's leading one bits say the character takes (0: a continuation byte, or
// no length UTF-8 has).
std::size_t length_by_lead(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// Whether bytes[0, k) begin the encoding of a scalar value that takes length bytes: the values
// the free bits allow, within the values only that length encodes, not all surrogates.
bool begins_character(const unsigned char *bytes, std::size_t k, std::size_t length) {
  constexpr char32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
  constexpr char32_t highest[] = {0, 0x7F, 0x7FF, 0xFFFF, 0x10FFFF};
  char32_t value = length == 1 ? bytes[0] : bytes[0] & (0x7F >> length);
  for (std::size_t j = 1; j < k; ++j) {
    if ((bytes[j] & 0xC0) != 0x80) return false;
    value = value << 6 | (bytes[j] & 0x3F);
  }
  const unsigned free_bits = 6 * static_cast<unsigned>(length - k);
  const char32_t first = value << free_bits, last = first | ((char32_t{1} << free_bits) - 1);
  const char32_t low = std::max(first, lowest[length]);
  const char32_t high = std::min(last, highest[length]);
  if (low > high) return false;
  return !(low >= 0xD800 && high <= 0xDFFF);
}

struct expected_character {
  std::size_t length;
  bool well_formed;
};

expected_character expected(const unsigned char *bytes, std::size_t available) {
  const std::size_t length = length_by_lead(bytes[0]);
  if (length == 0) return {1, false};
  std::size_t k = 1;
  while (k <= std::min(length, available) && begins_character(bytes, k, length)) ++k;
  --k;  // the longest start of a character
  if (k == length) return {length, true};
  return {std::max<std::size_t>(k, 1), false};
}

// Bytes at the edges of the ranges a second to fourth byte is held to.
constexpr unsigned char later_bytes[] = {0x00, 0x41, 0x7F, 0x80, 0x81, 0x8F, 0x90,
                                         0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xF4, 0xFF};

class ReadCharacter : public ::testing::Test {
 protected:
  // Reads the character of bytes[0, available) placed against an unreadable page, so that a read
  // past them faults, and checks it.
  void check(const std::array<unsigned char, 4> &bytes, std::size_t available) {
    unsigned char *at = pages_.readable() + pages_.page_bytes() - available;
    std::memcpy(at, bytes.data(), available);
    const marlet_utf8::character got = marlet_utf8::read_character(at, available);
    const expected_character want = expected(bytes.data(), available);
    const std::string text(reinterpret_cast<const char *>(bytes.data()), available);
    ASSERT_EQ(got.well_formed, want.well_formed) << hex(text);
    ASSERT_EQ(got.length, want.length) << hex(text);
    if (got.well_formed) {
      ASSERT_EQ(reference::encode_utf8(got.code_point), text.substr(0, got.length)) << hex(text);
    } else {
      ASSERT_EQ(got.code_point, 0u) << hex(text);
    }
  }

  guarded_pages pages_;
};

TEST_F(ReadCharacter, EveryLeadAndSecondByteWithTheLaterBytesAtTheirEdges) {
  for (unsigned lead = 0; lead < 256; ++lead) {
    for (unsigned second = 0; second < 256; ++second) {
      const auto b0 = static_cast<unsigned char>(lead);
      const auto b1 = static_cast<unsigned char>(second);
      if (length_by_lead(b0) < 3) {
        check({b0, b1, 0x80, 0x80}, 2);
        check({b0, b1, 0x80, 0x80}, 1);
        if (HasFatalFailure()) return;
        continue;
      }
      for (unsigned char b2 : later_bytes) {
        for (unsigned char b3 : later_bytes) {
          for (std::size_t available = 1; available <= 4; ++available) {
            check({b0, b1, b2, b3}, available);
            if (HasFatalFailure()) return;
          }
        }
      }
    }
  }
}

TEST_F(ReadCharacter, EveryScalarValueAsTheReferenceEncodesIt) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c == 0xD800) c = 0xE000;
    const std::string text = reference::encode_utf8(c);
    const marlet_utf8::character got = marlet_utf8::read_character(
        reinterpret_cast<const unsigned char *>(text.data()), text.size());
    ASSERT_TRUE(got.well_formed) << hex(text);
    ASSERT_EQ(got.code_point, c);
    ASSERT_EQ(got.length, text.size());
  }
}

TEST(PutUtf8, EveryScalarValueAsTheReferenceEncodesIt) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c == 0xD800) c = 0xE000;
    char chars[4];
    unsigned char bytes[4];
    const std::string want = reference::encode_utf8(c);
    const std::size_t as_chars = marlet_utf8::put_utf8(c, chars) - chars;
    const std::size_t as_bytes = marlet_utf8::put_utf8(c, bytes) - bytes;
    ASSERT_EQ(std::string(chars, as_chars), want) << "U+" << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(std::string(reinterpret_cast<const char *>(bytes), as_bytes), want);
  }
}

// The cases Unicode's own text works through (section 3.9, "U+FFFD substitution of maximal
// subparts"), as the lengths of the parts that one U+FFFD each replaces.
TEST(ReadCharacterParts, AsUnicodeSplitsMalformedText) {
  const struct {
    std::string text;
    std::vector<std::size_t> parts;
  } cases[] = {
      {"\xC0\xAF\xE0\x80\xBF\xF0\x81\x82\x41", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"\xED\xA0\x80\xED\xBF\xBF\xED\xAF\x41", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"\xF4\x91\x92\x93\xFF\x41\x80\xBF\x42", {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"\xE1\x80\xE2\xF0\x91\x92\xF1\xBF\x41", {2, 1, 3, 2, 1}},
  };
  for (const auto &c : cases) {
    std::vector<std::size_t> parts;
    const auto *text = reinterpret_cast<const unsigned char *>(c.text.data());
    for (std::size_t i = 0; i < c.text.size();) {
      const std::size_t length = marlet_utf8::read_character(text + i, c.text.size() - i).length;
      parts.push_back(length);
      i += length;
    }
    EXPECT_EQ(parts, c.parts) << hex(c.text);
  }
}

}  // namespace
