// The kernels at every target this processor runs against the plain kernels they must agree
// with, byte for byte: random and crafted inputs at every alignment and across every block
// boundary, into exact-size buffers with canaries after them.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <one_fault_text.h>
#include <wincompat/codepage.h>

#include <kernel_targets.h>
#include <marlet_kernels/kernels.h>
#include "codepage_test_support.h"

namespace {

using marlet_kernels::single_byte_table;
using wincompat_test::all_bytes;
using wincompat_test::guarded_buffer;
using wincompat_test::single_byte_pages;

using units = std::vector<WCHAR>;
using bytes = std::vector<unsigned char>;

// The kernels at one target (0: the plain ones), each call restricted to it.
struct conversion_kernels {
  int64_t target;
  std::string name;

  // While it lives, the dispatched kernels run the target.
  struct scope {
    explicit scope(int64_t target) : restricted(target != 0) {
      if (restricted) hwy::SetSupportedTargetsForTest(target);
    }
    ~scope() {
      if (restricted) hwy::SetSupportedTargetsForTest(0);
    }
    bool restricted;
  };

  void decode_single_byte(const unsigned char *in, size_t length, const single_byte_table &table,
                          WCHAR *out) const {
    const scope in_target(target);
    (target == 0 ? marlet_kernels::decode_single_byte_plain : marlet_kernels::decode_single_byte)(
        in, length, table, out);
  }
  size_t utf16_to_utf8_size(const WCHAR *in, size_t length) const {
    const scope in_target(target);
    return (target == 0 ? marlet_kernels::utf16_to_utf8_size_plain
                        : marlet_kernels::utf16_to_utf8_size)(in, length);
  }
  marlet_kernels::utf16_measure utf16_to_utf8_measure(const WCHAR *in) const {
    const scope in_target(target);
    return (target == 0 ? marlet_kernels::utf16_to_utf8_measure_plain
                        : marlet_kernels::utf16_to_utf8_measure)(in);
  }
  size_t utf16_to_utf8_encode(const WCHAR *in, size_t length, char *out) const {
    const scope in_target(target);
    return (target == 0 ? marlet_kernels::utf16_to_utf8_encode_plain
                        : marlet_kernels::utf16_to_utf8_encode)(in, length, out);
  }
  marlet_kernels::utf16_encoding utf16_to_utf8_encode_to_zero(const WCHAR *in, char *out,
                                                              size_t size) const {
    const scope in_target(target);
    return (target == 0 ? marlet_kernels::utf16_to_utf8_encode_to_zero_plain
                        : marlet_kernels::utf16_to_utf8_encode_to_zero)(in, out, size);
  }
};

const conversion_kernels &plain() {
  static const conversion_kernels kernels{0, "plain"};
  return kernels;
}

// The kernels to check: every compiled target this processor runs (of those that
// MARLET_KERNEL_TARGETS names), reported once by name.
std::vector<const conversion_kernels *> vector_kernels() {
  static const std::vector<conversion_kernels> all = [] {
    std::vector<conversion_kernels> runnable;
    for (int64_t target : kernel_targets::compiled()) {
      if (kernel_targets::supported(target) &&
          kernel_targets::chosen(kernel_targets::name(target))) {
        runnable.push_back({target, kernel_targets::name(target)});
      }
    }
    std::printf("%s\n", kernel_targets::summary().c_str());
    return runnable;
  }();
  std::vector<const conversion_kernels *> pointers;
  for (const conversion_kernels &kernels : all) pointers.push_back(&kernels);
  return pointers;
}

class ConversionKernels : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(vector_kernels().empty()) << "no target runs, not even the portable one";
    RecordProperty("targets_not_run", kernel_targets::skipped_names());
    // A target asked for by name must exist and run.
    EXPECT_EQ(kernel_targets::unknown_chosen_names(), "") << "MARLET_KERNEL_TARGETS names them";
    if (kernel_targets::chosen_names() != nullptr) {
      for (int64_t target : kernel_targets::compiled()) {
        EXPECT_TRUE(kernel_targets::supported(target) ||
                    !kernel_targets::chosen(kernel_targets::name(target)))
            << kernel_targets::name(target) << " was asked for, but not run";
      }
    }
  }
};

// Longer than two of the widest blocks (32 units of a register pair, 32 bytes), so that every
// block boundary, the plain tail and the slack the loops keep are all crossed.
constexpr size_t span = 80;
// Offsets of the input from a 64-byte boundary, in elements.
constexpr size_t alignments = 32;

// A page's table as the public decoder gives it.
single_byte_table page_table(UINT code_page) {
  const std::string every_byte = all_bytes();
  single_byte_table table{};
  EXPECT_EQ(MultiByteToWideChar(code_page, 0, every_byte.data(), 256, table.units, 256), 256);
  marlet_kernels::describe_units(table);
  return table;
}

// Decodes in with the kernel at the given offsets of in and out, into an exact-size buffer.
units decode(const conversion_kernels &kernels, const bytes &in, size_t in_offset,
             size_t out_offset, const single_byte_table &table) {
  std::vector<unsigned char> placed(in_offset + in.size());
  std::copy(in.begin(), in.end(), placed.begin() + in_offset);
  guarded_buffer<WCHAR> out(out_offset + in.size());
  kernels.decode_single_byte(placed.data() + in_offset, in.size(), table, out.data() + out_offset);
  EXPECT_TRUE(out.canaries_intact()) << kernels.name << " wrote past the last unit";
  const units written = out.contents();
  return units(written.begin() + out_offset, written.end());
}

bytes random_bytes(std::mt19937 &random, size_t length, int high_percent) {
  bytes in(length);
  for (unsigned char &byte : in) {
    const bool high = static_cast<int>(random() % 100) < high_percent;
    byte = static_cast<unsigned char>(high ? 0x80 + random() % 128 : random() % 128);
  }
  return in;
}

TEST_F(ConversionKernels, DecodeAgreesOnEveryPageDensityLengthAndAlignment) {
  std::mt19937 random(1252);
  for (const auto &page : single_byte_pages) {
    const single_byte_table table = page_table(page.code_page);
    ASSERT_TRUE(table.ascii_is_identity) << page.code_page;
    for (const int high_percent : {0, 7, 50, 100}) {
      for (size_t length = 0; length <= span; ++length) {
        const bytes in = random_bytes(random, length, high_percent);
        const units expected = decode(plain(), in, 0, 0, table);
        for (const conversion_kernels *kernels : vector_kernels()) {
          for (size_t offset = 0; offset < alignments; ++offset) {
            ASSERT_EQ(decode(*kernels, in, offset, offset % 8, table), expected)
                << kernels->name << " page " << page.code_page << " length " << length << " offset "
                << offset << " high " << high_percent << "%";
          }
        }
      }
    }
  }
}

// One high byte in a run of ASCII, at every position: the first and the last lane of each block,
// and the tail after the blocks.
TEST_F(ConversionKernels, DecodeLooksUpAHighByteInEveryLane) {
  const single_byte_table table = page_table(1252);
  for (const size_t length : {size_t{16}, size_t{31}, size_t{32}, size_t{33}, size_t{64}, span}) {
    for (size_t position = 0; position < length; ++position) {
      for (const unsigned char high : {0x80, 0x92, 0xFF}) {
        bytes in(length, 'a');
        in[position] = high;
        units expected(length, 'a');
        expected[position] = table.units[high];
        for (const conversion_kernels *kernels : vector_kernels()) {
          ASSERT_EQ(decode(*kernels, in, 0, 0, table), expected)
              << kernels->name << " length " << length << " position " << position;
        }
      }
    }
  }
}

TEST_F(ConversionKernels, DecodeOfALongTextMatchesThePlainLoop) {
  std::mt19937 random(7);
  const bytes in = random_bytes(random, 100000, 7);
  for (const auto &page : single_byte_pages) {
    const single_byte_table table = page_table(page.code_page);
    const units expected = decode(plain(), in, 0, 0, table);
    for (const conversion_kernels *kernels : vector_kernels()) {
      EXPECT_EQ(decode(*kernels, in, 3, 1, table), expected) << kernels->name;
    }
  }
}

// UTF-8 text with one fault, at every place of a block and of the next and at every alignment,
// read as bytes of each page: the high bytes fall in every lane after every kind of block.
TEST_F(ConversionKernels, DecodeAgreesOnOneFaultTextAtEveryPlaceAndAlignment) {
  std::vector<single_byte_table> tables;
  for (const UINT code_page : {1252u, 1251u, 874u}) tables.push_back(page_table(code_page));
  one_fault::for_each_one_fault_text(
      one_fault::utf8_faults(),
      [&](const std::string &text, size_t offset, const auto &fault) {
        const bytes in(text.begin(), text.end());
        for (const single_byte_table &table : tables) {
          const units expected = decode(plain(), in, 0, 0, table);
          for (const conversion_kernels *kernels : vector_kernels()) {
            const units got = decode(*kernels, in, offset, offset % 16, table);
            if (got != expected) {
              ADD_FAILURE() << kernels->name << " with " << fault.name << " at offset " << offset
                            << " length " << in.size();
              return false;
            }
          }
        }
        return true;
      },
      3);
}

// What the kernels rely on: the check that lets a page use them (bytes below 0x80 only) and the
// bytes marked as keeping their value.
TEST(SingleByteTables, DescriptionMarksAsciiIdentityAndEachByteThatKeepsItsValue) {
  single_byte_table table{};
  for (int byte = 0; byte < 256; ++byte) table.units[byte] = static_cast<WCHAR>(byte);
  table.units[0x80] = 0x20AC;
  table.units[0xFF] = 0x0178;
  marlet_kernels::describe_units(table);
  EXPECT_TRUE(table.ascii_is_identity);
  for (int byte = 0; byte < 256; ++byte) {
    const bool kept = (table.keeps_value[byte / 8] >> byte % 8 & 1) != 0;
    EXPECT_EQ(kept, byte != 0x80 && byte != 0xFF) << byte;
  }
  for (const int byte : {0x00, 0x41, 0x7F}) {
    single_byte_table changed{};
    std::copy(std::begin(table.units), std::end(table.units), changed.units);
    changed.units[byte] = 0x00A5;
    marlet_kernels::describe_units(changed);
    EXPECT_FALSE(changed.ascii_is_identity) << byte;
  }
}

// Tables whose high bytes keep their value at random, so that every entry of the bitmap and
// every bit in it is read.
TEST_F(ConversionKernels, DecodeAgreesWhereSomeHighBytesKeepTheirValue) {
  std::mt19937 random(874);
  for (int round = 0; round < 20; ++round) {
    single_byte_table table{};
    for (int byte = 0; byte < 256; ++byte) {
      const bool kept = byte < 0x80 || random() % 2 == 0;
      table.units[byte] = static_cast<WCHAR>(kept ? byte : 0x100 + random() % 0xFF00);
    }
    marlet_kernels::describe_units(table);
    for (size_t length = 0; length <= span; ++length) {
      const bytes in = random_bytes(random, length, 60);
      const units expected = decode(plain(), in, 0, 0, table);
      for (const conversion_kernels *kernels : vector_kernels()) {
        ASSERT_EQ(decode(*kernels, in, length % 7, 0, table), expected)
            << kernels->name << " round " << round << " length " << length;
      }
    }
  }
}

// --- UTF-16 ---

// Units of each kind the encoders tell apart.
enum class unit_kind { ascii, below_0x800, bmp, high_surrogate, low_surrogate, pair };

WCHAR random_unit(std::mt19937 &random, unit_kind kind) {
  switch (kind) {
    case unit_kind::ascii:
      return static_cast<WCHAR>(1 + random() % 0x7F);
    case unit_kind::below_0x800:
      return static_cast<WCHAR>(0x80 + random() % (0x800 - 0x80));
    case unit_kind::bmp: {
      const WCHAR unit = static_cast<WCHAR>(0x800 + random() % (0x10000 - 0x800 - 0x800));
      return unit >= 0xD800 ? static_cast<WCHAR>(unit + 0x800) : unit;  // skip the surrogates
    }
    case unit_kind::high_surrogate:
      return static_cast<WCHAR>(0xD800 + random() % 0x400);
    case unit_kind::low_surrogate:
    case unit_kind::pair:
      return static_cast<WCHAR>(0xDC00 + random() % 0x400);
  }
  return 0;
}

// Random text whose kinds of unit come with the given weights (a pair counts as one draw).
units random_units(std::mt19937 &random, size_t length, const std::vector<int> &weights) {
  std::discrete_distribution<int> pick(weights.begin(), weights.end());
  units text;
  while (text.size() < length) {
    const auto kind = static_cast<unit_kind>(pick(random));
    if (kind == unit_kind::pair) {
      text.push_back(random_unit(random, unit_kind::high_surrogate));
      if (text.size() < length) text.push_back(random_unit(random, unit_kind::low_surrogate));
    } else {
      text.push_back(random_unit(random, kind));
    }
  }
  return text;
}

// Encodes in with the kernel from the given offset of an aligned copy, into a buffer of exactly
// the plain size; checks the size the kernel reports and the canaries.
std::string encode(const conversion_kernels &kernels, const units &in, size_t offset) {
  std::vector<WCHAR> placed(offset + in.size());
  std::copy(in.begin(), in.end(), placed.begin() + offset);
  const WCHAR *start = placed.data() + offset;
  const size_t size = plain().utf16_to_utf8_size(in.data(), in.size());
  EXPECT_EQ(kernels.utf16_to_utf8_size(start, in.size()), size) << kernels.name << " size";
  guarded_buffer<char> out(size);
  EXPECT_EQ(kernels.utf16_to_utf8_encode(start, in.size(), out.data()), size) << kernels.name;
  EXPECT_TRUE(out.canaries_intact()) << kernels.name << " wrote past the last byte";
  const std::vector<char> written = out.contents();
  return std::string(written.begin(), written.end());
}

std::string plain_encoding(const units &in) {
  return encode(plain(), in, 0);
}

void expect_kernels_agree(const units &in, const std::string &what) {
  const std::string expected = plain_encoding(in);
  for (const conversion_kernels *kernels : vector_kernels()) {
    for (size_t offset = 0; offset < alignments; ++offset) {
      ASSERT_EQ(encode(*kernels, in, offset), expected)
          << kernels->name << " " << what << " length " << in.size() << " offset " << offset;
    }
  }
}

TEST_F(ConversionKernels, EncodeAgreesOnRandomMixesAtEveryLengthAndAlignment) {
  // Weights of ASCII, below 0x800, other BMP, lone high, lone low, pair.
  const std::vector<std::pair<const char *, std::vector<int>>> mixes = {
      {"ASCII", {1, 0, 0, 0, 0, 0}},
      {"Latin text", {93, 7, 0, 0, 0, 0}},
      {"below 0x800", {0, 1, 0, 0, 0, 0}},
      {"Latin with punctuation", {90, 7, 3, 0, 0, 0}},
      {"CJK", {10, 0, 90, 0, 0, 0}},
      {"pairs", {30, 10, 10, 0, 0, 50}},
      {"lone surrogates", {40, 10, 10, 20, 20, 0}},
      {"everything", {1, 1, 1, 1, 1, 1}},
  };
  std::mt19937 random(65001);
  for (const auto &[name, weights] : mixes) {
    for (size_t length = 1; length <= span; ++length) {
      expect_kernels_agree(random_units(random, length, weights), name);
    }
  }
}

// A pair at every position of a run of other units: split by each block boundary, by the end
// of the loop and by the end of the input.
TEST_F(ConversionKernels, EncodeJoinsAPairCutByEveryBoundary) {
  for (const WCHAR filler : {WCHAR{'a'}, WCHAR{0xE9}, WCHAR{0x20AC}}) {
    for (size_t position = 0; position + 1 < span; ++position) {
      units in(span, filler);
      in[position] = 0xD83D;
      in[position + 1] = 0xDE00;
      expect_kernels_agree(in, "pair");
    }
  }
}

// Lone surrogates, each alone in a long run: a high one whose next unit is not low, a low one,
// a high one last of all, and two highs before a low.
TEST_F(ConversionKernels, EncodeReplacesALoneSurrogateAfterALongRun) {
  for (const WCHAR filler : {WCHAR{'a'}, WCHAR{0xE9}, WCHAR{0x20AC}}) {
    for (size_t position = 0; position < span; ++position) {
      for (const WCHAR lone : {WCHAR{0xD800}, WCHAR{0xDBFF}, WCHAR{0xDC00}, WCHAR{0xDFFF}}) {
        units in(span, filler);
        in[position] = lone;
        expect_kernels_agree(in, "lone surrogate");
      }
      units highs(span, filler);
      highs[position] = 0xD800;
      if (position + 2 < span) {
        highs[position + 1] = 0xD801;
        highs[position + 2] = 0xDC01;
      }
      expect_kernels_agree(highs, "two highs then a low");
    }
  }
}

// Every unit value in every lane of a block of ASCII: each one's class (1, 2 or 3 bytes,
// surrogate) must be told apart wherever it stands. Each value has a cell of 32 units to itself,
// at a position that moves from value to value.
TEST_F(ConversionKernels, EncodeOfEveryUnitInEveryLaneMatches) {
  constexpr size_t cell = 32;
  for (const size_t step : {size_t{1}, size_t{7}, size_t{13}}) {
    units in;
    for (uint32_t value = 1; value <= 0xFFFF; ++value) {
      units one(cell, 'x');
      one[(value * step) % cell] = static_cast<WCHAR>(value);
      in.insert(in.end(), one.begin(), one.end());
    }
    const std::string expected = plain_encoding(in);
    for (const conversion_kernels *kernels : vector_kernels()) {
      EXPECT_TRUE(encode(*kernels, in, 0) == expected) << kernels->name << " step " << step;
    }
  }
}

TEST_F(ConversionKernels, SizeOfALongTextMatchesAcrossTheCounterFlush) {
  // Long enough that the per-lane counters are emptied into the total more than once.
  std::mt19937 random(3);
  for (const std::vector<int> &weights :
       {std::vector<int>{0, 0, 1, 0, 0, 0}, std::vector<int>{50, 30, 20, 0, 0, 0},
        std::vector<int>{80, 10, 5, 1, 1, 3}}) {
    const units in = random_units(random, 600000, weights);
    const size_t expected = plain().utf16_to_utf8_size(in.data(), in.size());
    for (const conversion_kernels *kernels : vector_kernels()) {
      EXPECT_EQ(kernels->utf16_to_utf8_size(in.data(), in.size()), expected) << kernels->name;
      EXPECT_EQ(encode(*kernels, in, 1).size(), expected) << kernels->name;
    }
  }
}

// Measures text with a zero unit after it, and more after that, placed at offset; checks the
// kernel against the plain one.
void expect_measure_agrees(const units &text, size_t offset, const std::string &what) {
  units terminated = text;
  terminated.insert(terminated.end(), {0, 0xD800, 'z', 0});  // nothing after the zero counts
  std::vector<WCHAR> placed(offset + terminated.size());
  std::copy(terminated.begin(), terminated.end(), placed.begin() + offset);
  const marlet_kernels::utf16_measure expected = plain().utf16_to_utf8_measure(terminated.data());
  ASSERT_EQ(expected.units, text.size() + 1);
  for (const conversion_kernels *kernels : vector_kernels()) {
    const marlet_kernels::utf16_measure actual =
        kernels->utf16_to_utf8_measure(placed.data() + offset);
    ASSERT_EQ(actual.units, expected.units) << kernels->name << " " << what << " offset " << offset;
    ASSERT_EQ(actual.bytes, expected.bytes) << kernels->name << " " << what << " offset " << offset;
  }
  // Encoded through the zero in the same pass: into an exact buffer, one with room to spare
  // (where the vectors go on to the zero) and one a byte short, never past any of them.
  std::string encoding = plain_encoding(text);
  encoding.push_back('\0');
  ASSERT_EQ(encoding.size(), expected.bytes);
  std::vector<const conversion_kernels *> all = vector_kernels();
  all.push_back(&plain());
  for (const conversion_kernels *kernels : all) {
    for (const size_t size : {expected.bytes, expected.bytes + 400, expected.bytes - 1}) {
      guarded_buffer<char> out(size);
      const marlet_kernels::utf16_encoding written =
          kernels->utf16_to_utf8_encode_to_zero(placed.data() + offset, out.data(), size);
      const std::string where = kernels->name + " " + what + " offset " + std::to_string(offset) +
                                " size " + std::to_string(size);
      ASSERT_TRUE(out.canaries_intact()) << where << ": wrote past the buffer";
      ASSERT_EQ(written.fits, size >= expected.bytes) << where;
      if (!written.fits) continue;
      ASSERT_EQ(written.taken.units, expected.units) << where;
      ASSERT_EQ(written.taken.bytes, expected.bytes) << where;
      const std::vector<char> contents = out.contents();
      ASSERT_EQ(std::string(contents.begin(), contents.begin() + expected.bytes), encoding)
          << where;
    }
  }
}

TEST_F(ConversionKernels, MeasureFindsTheZeroAndSizesAtEveryLengthAndAlignment) {
  std::mt19937 random(0);
  const std::vector<std::vector<int>> mixes = {
      {1, 0, 0, 0, 0, 0}, {93, 7, 0, 0, 0, 0}, {10, 0, 90, 0, 0, 0}, {1, 1, 1, 1, 1, 1}};
  for (const std::vector<int> &weights : mixes) {
    for (size_t length = 0; length <= span; ++length) {
      const units text = random_units(random, length, weights);
      for (size_t offset = 0; offset < alignments; ++offset) {
        expect_measure_agrees(text, offset, "random");
      }
    }
  }
}

// A pair split by each aligned block's end, and a high surrogate right before the zero, at every
// position.
TEST_F(ConversionKernels, MeasurePairsAcrossBlocksAndStopsAfterAHighSurrogate) {
  for (size_t position = 0; position + 1 < span; ++position) {
    units pair(span, 0xE9);
    pair[position] = 0xD83D;
    pair[position + 1] = 0xDE00;
    units high_last(position + 1, 'a');
    high_last[position] = 0xDBFF;
    for (size_t offset = 0; offset < 16; ++offset) {
      expect_measure_agrees(pair, offset, "pair");
      expect_measure_agrees(high_last, offset, "high surrogate before the zero");
    }
  }
}

TEST_F(ConversionKernels, MeasureOfALongTextMatchesAcrossTheCounterFlush) {
  std::mt19937 random(5);
  expect_measure_agrees(random_units(random, 600000, {0, 0, 1, 0, 0, 0}), 1, "three-byte units");
  expect_measure_agrees(random_units(random, 600000, {80, 10, 5, 1, 1, 3}), 3, "mixed");
}

// Valid UTF-16 with one fault (or a valid unit at the edge of a class), at every unit of a
// 32-unit block and of the next, at every alignment, with blocks of ASCII, of units below 0x800
// and of everything (pairs included) around it. Sized, encoded and measured by every kernel.
TEST_F(ConversionKernels, EncodeAndMeasureAgreeOnOneFaultTextAtEveryPlaceAndAlignment) {
  constexpr size_t block_units = 32;
  const std::vector<std::pair<const char *, units>> faults = {
      {"nothing", {}},
      {"U+0080", {0x80}},
      {"U+07FF", {0x7FF}},
      {"U+0800", {0x800}},
      {"U+FFFF", {0xFFFF}},
      {"first pair", {0xD800, 0xDC00}},
      {"last pair", {0xDBFF, 0xDFFF}},
      {"lone high", {0xD800}},
      {"lone high DBFF", {0xDBFF}},
      {"lone low", {0xDC00}},
      {"lone low DFFF", {0xDFFF}},
      {"pair reversed", {0xDC00, 0xD800}},
      {"two highs", {0xD83D, 0xD83D}},
  };
  const std::vector<std::vector<int>> kinds = {
      {1, 0, 0, 0, 0, 0}, {10, 90, 0, 0, 0, 0}, {20, 20, 30, 0, 0, 30}};
  std::mt19937 random(16);
  // Valid units up to end, drawn by 32-unit block of the memory the text lies in.
  auto fill = [&](units &text, size_t offset, size_t end, const std::array<size_t, 4> &pattern) {
    while (text.size() < end) {
      const size_t block = ((offset + text.size()) / block_units) % pattern.size();
      const units more = random_units(random, 1 + random() % 2, kinds[pattern[block]]);
      for (const WCHAR unit : more) {
        // A pair is not cut in two by the end.
        if (text.size() + (unit >= 0xD800 && unit <= 0xDBFF ? 2 : 1) > end) {
          text.push_back('a');
        } else {
          text.push_back(unit);
        }
        if (text.size() == end) break;
      }
      if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
        text.push_back(static_cast<WCHAR>(0xDC00 + random() % 0x400));
      }
    }
  };
  // As MARLET_ONE_FAULT_SWEEP says: every placement, or the one-fault texts' sample of them.
  const bool sample = one_fault::sweep_from_environment() == one_fault::sweep::sample;
  for (size_t offset = 0; offset < block_units; ++offset) {
    if (sample && !one_fault::sampled_offset(offset, block_units)) continue;
    for (size_t position = 0; position < 2 * block_units; ++position) {
      if (sample && !one_fault::sampled_position(offset, position, block_units)) continue;
      for (size_t fi = 0; fi < faults.size(); ++fi) {
        const size_t pair = (offset + position + fi) % 9;
        std::array<size_t, 4> pattern = {2, 2, 2, 1};
        const size_t block = 1 + position / block_units;
        pattern[block] = pair / 3;
        pattern[block + 1] = pair % 3;
        units text;
        fill(text, offset, block_units + position - offset, pattern);
        text.insert(text.end(), faults[fi].second.begin(), faults[fi].second.end());
        const size_t cut = text.size();
        fill(text, offset, text.size() + 3 * block_units - position + 5, pattern);
        for (const units &in : {text, units(text.begin(), text.begin() + cut)}) {
          const std::string expected = plain_encoding(in);
          for (const conversion_kernels *kernels : vector_kernels()) {
            ASSERT_EQ(encode(*kernels, in, offset), expected)
                << kernels->name << " " << faults[fi].first << " offset " << offset << " position "
                << position;
          }
          expect_measure_agrees(in, offset, faults[fi].first);
          if (HasFatalFailure()) return;
        }
      }
    }
  }
}

// The vector searches read whole aligned blocks, beyond the zero unit; a block never reaches
// into the next page, so a string that ends right before an unmapped page is read safely.
TEST_F(ConversionKernels, MeasureNeverReadsIntoThePageAfterTheString) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void *mapping =
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  auto *first_page = static_cast<unsigned char *>(mapping);
  ASSERT_EQ(mprotect(first_page + page, page, PROT_NONE), 0);
  auto *units_end = reinterpret_cast<WCHAR *>(first_page + page);
  std::mt19937 random(9);
  for (size_t length = 0; length < 100; ++length) {
    const units text = random_units(random, length, {1, 1, 1, 1, 1, 1});
    WCHAR *placed = units_end - length - 1;
    std::copy(text.begin(), text.end(), placed);
    placed[length] = 0;
    const marlet_kernels::utf16_measure expected = plain().utf16_to_utf8_measure(placed);
    for (const conversion_kernels *kernels : vector_kernels()) {
      const marlet_kernels::utf16_measure actual = kernels->utf16_to_utf8_measure(placed);
      EXPECT_EQ(actual.units, expected.units) << kernels->name;
      EXPECT_EQ(actual.bytes, expected.bytes) << kernels->name;
    }
  }
  munmap(mapping, 2 * page);
}

}  // namespace
