// The exact conversion between UTF-8, ISO-8859-1, ISO-8859-15, ASCII and UTF-16 in its three
// forms, against glibc's iconv: every byte or character, random text, and UTF-16 cut anywhere,
// with a fault at every unit.

#include <gtest/gtest.h>
#include <iconv.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <encoding_names.h>
#include <hex_dump.h>

#include "exact_conversion.h"
#include "streamed_conversion.h"
#include "utf16_text.h"

namespace {

using marletconv::ExactConverter;
using program_support::Encoding;
using namespace std::string_literals;

using Result = StreamedConversion;

// What the program does with one input: converted as a stream, block_bytes at a time.
Result streamed(ExactConverter &converter, const std::string &input, std::size_t block_bytes) {
  Result result = streamed_conversion(converter, input, block_bytes, 1 << 18, 1000000);
  EXPECT_TRUE(result.ok);
  return result;
}

// glibc's iconv on text as a whole; nothing when it fails anywhere. Each pair's converter is
// opened once and kept, its state reset for each text (but UTF-16's).
std::optional<std::string> glibc(const char *to, const char *from, const std::string &text) {
  // UTF-16 alone keeps the order a mark chose past a reset: it is opened afresh each time.
  const bool fresh = std::string(to) == "UTF-16" || std::string(from) == "UTF-16";
  static struct Opened : std::map<std::pair<std::string, std::string>, iconv_t> {
    ~Opened() {
      for (const auto &pair : *this) iconv_close(pair.second);
    }
  } opened;
  iconv_t cd = fresh ? iconv_open(to, from) : opened[{to, from}];
  if (cd == nullptr) cd = opened[{to, from}] = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << from << " to " << to;
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out(4 * text.size() + 16, '\0');
  char *in = const_cast<char *>(text.data());
  std::size_t in_left = text.size();
  char *at = out.data();
  std::size_t room = out.size();
  const bool whole = iconv(cd, &in, &in_left, &at, &room) != static_cast<std::size_t>(-1) &&
                     iconv(cd, nullptr, nullptr, &at, &room) != static_cast<std::size_t>(-1);
  if (fresh) iconv_close(cd);
  if (!whole) return std::nullopt;
  out.resize(static_cast<std::size_t>(at - out.data()));
  return out;
}

struct Named {
  const char *name;  // as marletconv and glibc both know it
  Encoding encoding;
  bool single_byte;
};

const Named encodings[] = {
    {"UTF-8", {Encoding::Kind::utf8, 0}, false},
    {"ISO-8859-1", {Encoding::Kind::latin1, 0}, true},
    {"ISO-8859-15", {Encoding::Kind::latin9, 0}, true},
    {"ASCII", {Encoding::Kind::ascii, 0}, true},
    {"UTF-16LE", {Encoding::Kind::utf16le, 0}, false},
    {"UTF-16BE", {Encoding::Kind::utf16be, 0}, false},
    {"UTF-16", {Encoding::Kind::utf16, 0}, false},
};

std::string utf32(char32_t c) {
  std::string bytes(4, '\0');
  for (int k = 0; k < 4; ++k) bytes[k] = static_cast<char>(c >> 8 * k & 0xFF);
  return bytes;
}

// What glibc makes of each character of a text (in UTF-32LE) alone, a character it cannot
// write left out; UTF-16's mark once, before the first.
std::string each_by_glibc(const std::vector<char32_t> &text, const Named &to) {
  const bool marked = to.encoding.kind == Encoding::Kind::utf16;
  std::string out;
  for (const char32_t c : text) {
    const std::optional<std::string> one =
        glibc(marked ? "UTF-16LE" : to.name, "UTF-32LE", utf32(c));
    if (one) out += *one;
  }
  if (marked && !out.empty()) out.insert(0, "\xFF\xFE");
  return out;
}

// Text in an encoding, by glibc; a character it lacks left out.
std::string encoded(const std::vector<char32_t> &text, const Named &in) {
  return each_by_glibc(text, in);
}

std::vector<char32_t> characters_of(const Named &from) {
  std::vector<char32_t> all;
  if (from.single_byte) {
    // Every byte as glibc decodes it; one that is no character (ASCII's high half) stays
    // out.
    for (int b = 0; b < 256; ++b) {
      const std::optional<std::string> c =
          glibc("UTF-32LE", from.name, std::string(1, static_cast<char>(b)));
      if (c)
        all.push_back(static_cast<unsigned char>((*c)[0]) | static_cast<unsigned char>((*c)[1])
                                                                << 8);
    }
    return all;
  }
  for (char32_t c = 0; c < 0x10000; ++c)
    if (c < 0xD800 || c > 0xDFFF) all.push_back(c);
  for (char32_t c = 0x10000; c <= 0x10FFFF; c += 251) all.push_back(c);
  all.push_back(0x10FFFF);
  return all;
}

std::string first_difference(const std::string &got, const std::string &want) {
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size()) +
         ", first difference at " + std::to_string(at) + ": " + hex(got.substr(at, 16)) +
         " where glibc has " + hex(want.substr(at, 16));
}

TEST(IconvAgreement, EveryCharacterOfEachEncodingAsGlibcConvertsIt) {
  for (const Named &from : encodings) {
    const std::vector<char32_t> text = characters_of(from);
    std::string input;
    if (from.single_byte) {
      for (int b = 0; b < 256; ++b) input += static_cast<char>(b);
    } else {
      input = encoded(text, from);
    }
    for (const Named &to : encodings) {
      SCOPED_TRACE(std::string(from.name) + " to " + to.name);
      ExactConverter converter(from.encoding, to.encoding);
      const Result result = streamed(converter, input, 4099);
      const std::string want = each_by_glibc(text, to);
      EXPECT_TRUE(result.out == want) << first_difference(result.out, want);
      // A loss is told exactly when something was left out: ASCII's high bytes, or a
      // character the output lacks, which glibc cannot convert in the whole text either.
      std::string whole_text;
      for (const char32_t c : text) whole_text += utf32(c);
      const bool all_there = from.encoding.kind != Encoding::Kind::ascii &&
                             glibc(to.encoding.kind == Encoding::Kind::utf16 ? "UTF-16LE" : to.name,
                                   "UTF-32LE", whole_text)
                                 .has_value();
      EXPECT_EQ(result.reports.empty(), all_there) << result.reports.substr(0, 300);
    }
  }
}

// Where the output holds every character, the way back gives the input's bytes again.
TEST(IconvAgreement, RoundTripsAreExactWhereTheEncodingAllows) {
  for (const Named &from : encodings) {
    std::string input;
    if (from.single_byte) {
      for (int b = 0; b < (from.encoding.kind == Encoding::Kind::ascii ? 128 : 256); ++b)
        input += static_cast<char>(b);
    } else {
      input = encoded(characters_of(from), from);
    }
    for (const Named &through : encodings) {
      if (through.single_byte) continue;
      SCOPED_TRACE(std::string(from.name) + " through " + through.name);
      ExactConverter there(from.encoding, through.encoding), back(through.encoding, from.encoding);
      const Result middle = streamed(there, input, 65536);
      const Result again = streamed(back, middle.out, 65536);
      EXPECT_TRUE(again.out == input) << first_difference(again.out, input);
      EXPECT_EQ(middle.reports + again.reports, "");
    }
  }
}

// Random lines of characters from every range, against glibc character by character.
TEST(IconvAgreement, RandomTextAsGlibcConvertsIt) {
  std::mt19937 random(20261225);
  const std::pair<char32_t, char32_t> ranges[] = {
      {0x20, 0x7E},     {0xA0, 0xFF},     {0x100, 0x17F},   {0x20AC, 0x20AC},
      {0x0152, 0x0178}, {0x3040, 0x30FF}, {0xE000, 0xFFFD}, {0x10000, 0x10FFFF}};
  std::vector<char32_t> text;
  for (int i = 0; i < 60000; ++i) {
    if (random() % 40 == 0) {
      text.push_back('\n');
      continue;
    }
    const auto &[low, high] = ranges[random() % std::size(ranges)];
    char32_t c = low + random() % (high - low + 1);
    if (c >= 0xD800 && c <= 0xDFFF) c = 'x';
    text.push_back(c);
  }
  for (const Named &from : encodings) {
    if (from.single_byte) continue;
    const std::string input = encoded(text, from);
    for (const Named &to : encodings) {
      SCOPED_TRACE(std::string(from.name) + " to " + to.name);
      ExactConverter converter(from.encoding, to.encoding);
      const std::string want = each_by_glibc(text, to);
      // Blocks of 3 bytes cut every character somewhere; whole blocks as the program reads.
      for (const std::size_t block : {std::size_t{3}, marletconv::exact_block_bytes}) {
        const Result result = streamed(converter, input, block);
        EXPECT_TRUE(result.out == want) << block << ": " << first_difference(result.out, want);
      }
    }
  }
}

// UTF-16 in units, as a plain model reads it: a pair is a character, a lone half and an odd
// last byte are left out.
std::string model_utf16_to_utf8(const std::string &bytes, bool big_endian) {
  std::vector<char32_t> text;
  std::vector<char16_t> units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned a = static_cast<unsigned char>(bytes[i]),
                   b = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(big_endian ? a << 8 | b : b << 8 | a));
  }
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      text.push_back(0x10000 + ((u - 0xD800u) << 10 | (units[i + 1] - 0xDC00u)));
      ++i;
    } else if (u < 0xD800 || u > 0xDFFF) {
      text.push_back(u);
    }
  }
  return each_by_glibc(text, encodings[0]);
}

TEST(IconvAgreement, Utf16WithOneFaultAtEveryUnitAndRawBytesCutAnywhere) {
  // "é€😀\n" and more, little-endian; a lone half of a pair put before each unit in turn.
  const std::string valid = *glibc("UTF-16LE", "UTF-8", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\nz");
  for (const std::string &lone : {"\x00\xD8"s, "\x00\xDC"s}) {
    for (std::size_t at = 0; at <= valid.size(); at += 2) {
      std::string text = valid;
      text.insert(at, lone);
      ExactConverter converter({Encoding::Kind::utf16le, 0}, {Encoding::Kind::utf8, 0});
      for (const std::size_t block :
           {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}}) {
        SCOPED_TRACE(std::to_string(at) + " in blocks of " + std::to_string(block));
        const Result result = streamed(converter, text, block);
        EXPECT_EQ(hex(result.out), hex(model_utf16_to_utf8(text, false)));
        EXPECT_NE(result.reports.find("malformed UTF-16"), std::string::npos) << result.reports;
        EXPECT_EQ(result.reports.find('\n'), result.reports.size() - 1) << result.reports;
      }
    }
  }
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    std::string raw(1 + random() % 300, '\0');
    for (char &byte : raw) byte = static_cast<char>(random());
    for (const bool big : {false, true}) {
      ExactConverter converter({big ? Encoding::Kind::utf16be : Encoding::Kind::utf16le, 0},
                               {Encoding::Kind::utf8, 0});
      const Result result = streamed(converter, raw, 1 + random() % 7);
      EXPECT_EQ(hex(result.out), hex(model_utf16_to_utf8(raw, big))) << hex(raw);
    }
  }
}

// UTF-16 alone: a mark says the order and goes; without one, little-endian, as glibc reads it.
// Written, it starts with a mark, then little-endian. The other two take no mark.
TEST(IconvAgreement, Utf16sByteOrderMarksAsGlibcHasThem) {
  const struct {
    Encoding::Kind kind;
    std::string in;
  } inputs[] = {
      {Encoding::Kind::utf16,
       "\xFF\xFE"
       "a\0\xFF\xFE"
       "b\0"s},
      {Encoding::Kind::utf16, "\xFE\xFF\0a\0b"s},
      {Encoding::Kind::utf16, "a\0b\0"s},
      {Encoding::Kind::utf16le,
       "\xFF\xFE"
       "a\0"s},
      {Encoding::Kind::utf16be, "\xFE\xFF\0a"s},
  };
  const char *names[] = {"UTF-16", "UTF-16", "UTF-16", "UTF-16LE", "UTF-16BE"};
  for (std::size_t i = 0; i < std::size(inputs); ++i) {
    SCOPED_TRACE(hex(inputs[i].in));
    ExactConverter converter({inputs[i].kind, 0}, {Encoding::Kind::utf8, 0});
    EXPECT_EQ(hex(streamed(converter, inputs[i].in, 1).out),
              hex(*glibc("UTF-8", names[i], inputs[i].in)));
  }
  ExactConverter out({Encoding::Kind::utf8, 0}, {Encoding::Kind::utf16, 0});
  EXPECT_EQ(hex(streamed(out, "ab", 1).out), hex(*glibc("UTF-16", "UTF-8", "ab")));
  // A mark for each input, as each file is a conversion of its own to iconv.
  EXPECT_EQ(hex(streamed(out, "c", 1).out), hex("\xFF\xFE"
                                                "c\0"s));
  EXPECT_EQ(streamed(out, "", 1).out, "");
}

// //TRANSLIT: a character that the output lacks is written as glibc writes it there; one for
// which glibc has only its "?" is left out and told of.
TEST(IconvAgreement, TransliterationIsGlibcsForEveryCharacter) {
  for (const Named &to : encodings) {
    if (!to.single_byte) continue;
    SCOPED_TRACE(to.name);
    std::vector<char32_t> text;
    for (char32_t c = 0x80; c < 0x3000; ++c) text.push_back(c);
    std::string input, want;
    for (const char32_t c : text) {
      input += *glibc("UTF-8", "UTF-32LE", utf32(c)) + "\n";
      std::optional<std::string> one = glibc(to.name, "UTF-32LE", utf32(c));
      if (!one) {
        one = glibc((std::string(to.name) + "//TRANSLIT").c_str(), "UTF-32LE", utf32(c));
        if (!one || *one == "?" || one->size() > 8) one = "";
      }
      want += *one + "\n";
    }
    ExactConverter converter({Encoding::Kind::utf8, 0}, to.encoding, true);
    const Result result = streamed(converter, input, 65536);
    EXPECT_TRUE(result.out == want) << first_difference(result.out, want);
    EXPECT_NE(result.reports, "");
  }
}

}  // namespace
