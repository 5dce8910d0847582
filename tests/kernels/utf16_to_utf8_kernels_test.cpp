// The UTF-16 to UTF-8 kernels (sizing, measuring through the zero unit, encoding, and encoding
// through the zero unit in one pass), plain and at every target this processor runs, against the
// tests' model of Windows' UTF-8 (a pair as its code point, any other surrogate as U+FFFD):
// random and crafted inputs at every alignment and across every block boundary, into exact-size
// buffers with canaries after them.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <guarded_buffer.h>
#include <guarded_pages.h>
#include <hex_dump.h>
#include <kernel_test_targets.h>
#include <marlet_kernels/kernels.h>
#include <one_fault_text.h>
#include <utf16_reference.h>

namespace {

using Units = std::vector<uint16_t>;

// Longer than two of the widest blocks (32 units of a register pair), so that every block
// boundary, the plain tail and the slack the loops keep are all crossed.
constexpr size_t span = 80;
// Offsets of the input from a 64-byte boundary, in units.
constexpr size_t alignments = 32;

// Units of each kind the encoders tell apart.
enum class UnitKind { ascii, below_0x800, bmp, high_surrogate, low_surrogate, pair };

uint16_t random_unit(std::mt19937 &random, UnitKind kind) {
  switch (kind) {
    case UnitKind::ascii:
      return static_cast<uint16_t>(1 + random() % 0x7F);
    case UnitKind::below_0x800:
      return static_cast<uint16_t>(0x80 + random() % (0x800 - 0x80));
    case UnitKind::bmp: {
      const auto unit = static_cast<uint16_t>(0x800 + random() % (0x10000 - 0x800 - 0x800));
      return unit >= 0xD800 ? static_cast<uint16_t>(unit + 0x800) : unit;  // skip the surrogates
    }
    case UnitKind::high_surrogate:
      return static_cast<uint16_t>(0xD800 + random() % 0x400);
    case UnitKind::low_surrogate:
    case UnitKind::pair:
      return static_cast<uint16_t>(0xDC00 + random() % 0x400);
  }
  return 0;
}

// Random text whose kinds of unit come with the given weights (a pair counts as one draw).
Units random_units(std::mt19937 &random, size_t length, const std::vector<int> &weights) {
  std::discrete_distribution<int> pick(weights.begin(), weights.end());
  Units text;
  while (text.size() < length) {
    const auto kind = static_cast<UnitKind>(pick(random));
    if (kind == UnitKind::pair) {
      text.push_back(random_unit(random, UnitKind::high_surrogate));
      if (text.size() < length) text.push_back(random_unit(random, UnitKind::low_surrogate));
    } else {
      text.push_back(random_unit(random, kind));
    }
  }
  return text;
}

// The first byte at which two encodings part, for the reports.
std::string where_they_differ(const std::string &got, const std::string &want) {
  size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  return "byte " + std::to_string(at) + " of " + std::to_string(want.size()) + ": got " +
         hex(got.substr(at, 8)) + ", want " + hex(want.substr(at, 8));
}

class Utf16ToUtf8Kernel : public kernel_targets::TargetTest {
 protected:
  size_t size(const uint16_t *in, size_t length) const {
    return pick(marlet_kernels::utf16_to_utf8_size_plain, marlet_kernels::utf16_to_utf8_size)(
        in, length);
  }
  size_t encode(const uint16_t *in, size_t length, char *out) const {
    return pick(marlet_kernels::utf16_to_utf8_encode_plain, marlet_kernels::utf16_to_utf8_encode)(
        in, length, out);
  }
  marlet_kernels::Utf16Measure measure(const uint16_t *in) const {
    return pick(marlet_kernels::utf16_to_utf8_measure_plain,
                marlet_kernels::utf16_to_utf8_measure)(in);
  }
  marlet_kernels::Utf16Encoding encode_to_zero(const uint16_t *in, char *out, size_t bytes) const {
    return pick(marlet_kernels::utf16_to_utf8_encode_to_zero_plain,
                marlet_kernels::utf16_to_utf8_encode_to_zero)(in, out, bytes);
  }

  // Sizes and encodes in from offset units past a 64-byte boundary, into a buffer of exactly the
  // model's size, and holds both to the model; nothing may be written past the buffer.
  testing::AssertionResult encodes(const Units &in, size_t offset) const {
    std::vector<uint16_t> placed(offset + in.size());
    std::copy(in.begin(), in.end(), placed.begin() + offset);
    const uint16_t *start = placed.data() + offset;
    const std::string want = reference::utf16_to_utf8(in);
    const std::string at =
        " (" + std::to_string(in.size()) + " units at offset " + std::to_string(offset) + ")";
    const size_t sized = size(start, in.size());
    if (sized != want.size()) {
      return testing::AssertionFailure()
             << name() << " sizes " << sized << " bytes, not " << want.size() << at;
    }
    GuardedBuffer<char> out(want.size());
    const size_t wrote = encode(start, in.size(), out.data());
    if (!out.canaries_intact()) {
      return testing::AssertionFailure() << name() << " wrote past the last byte" << at;
    }
    const std::vector<char> contents = out.contents();
    const std::string got(contents.begin(), contents.end());
    if (wrote != want.size() || got != want) {
      return testing::AssertionFailure()
             << name() << " encodes " << wrote << " bytes, " << where_they_differ(got, want) << at;
    }
    return testing::AssertionSuccess();
  }

  // Measures text with a zero unit after it, and more after that, placed at offset, and encodes
  // it through the zero in one pass: into an exact buffer, one with room to spare (where the
  // vectors go on to the zero) and one a byte short, never past any of them.
  testing::AssertionResult measures(const Units &text, size_t offset) const {
    Units terminated = text;
    terminated.insert(terminated.end(), {0, 0xD800, 'z', 0});  // nothing after the zero counts
    std::vector<uint16_t> placed(offset + terminated.size());
    std::copy(terminated.begin(), terminated.end(), placed.begin() + offset);
    const uint16_t *start = placed.data() + offset;
    std::string want = reference::utf16_to_utf8(text);
    want.push_back('\0');
    const std::string at =
        " (" + std::to_string(text.size()) + " units at offset " + std::to_string(offset) + ")";
    const marlet_kernels::Utf16Measure measured = measure(start);
    if (measured.units != text.size() + 1 || measured.bytes != want.size()) {
      return testing::AssertionFailure()
             << name() << " measures " << measured.units << " units, " << measured.bytes
             << " bytes, not " << text.size() + 1 << " and " << want.size() << at;
    }
    for (const size_t bytes : {want.size(), want.size() + 400, want.size() - 1}) {
      GuardedBuffer<char> out(bytes);
      const marlet_kernels::Utf16Encoding written = encode_to_zero(start, out.data(), bytes);
      const std::string into = " into " + std::to_string(bytes) + " bytes" + at;
      if (!out.canaries_intact()) {
        return testing::AssertionFailure() << name() << " wrote past the buffer" << into;
      }
      if (written.fits != (bytes >= want.size())) {
        return testing::AssertionFailure()
               << name() << (written.fits ? " fits" : " does not fit") << into;
      }
      if (!written.fits) continue;
      const std::vector<char> contents = out.contents();
      const std::string got(contents.begin(), contents.begin() + want.size());
      if (written.taken.units != text.size() + 1 || written.taken.bytes != want.size() ||
          got != want) {
        return testing::AssertionFailure()
               << name() << " encodes to the zero " << written.taken.units << " units, "
               << written.taken.bytes << " bytes, " << where_they_differ(got, want) << into;
      }
    }
    return testing::AssertionSuccess();
  }
};

TEST_P(Utf16ToUtf8Kernel, RandomMixesAtEveryLengthAndAlignment) {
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
  for (const auto &[mix, weights] : mixes) {
    for (size_t length = 1; length <= span; ++length) {
      const Units in = random_units(random, length, weights);
      for (size_t offset = 0; offset < alignments; ++offset) {
        ASSERT_TRUE(encodes(in, offset)) << mix;
      }
    }
  }
}

// A pair at every position of a run of other units: split by each block boundary, by the end
// of the loop and by the end of the input.
TEST_P(Utf16ToUtf8Kernel, APairCutByEveryBoundary) {
  for (const uint16_t filler : {uint16_t{'a'}, uint16_t{0xE9}, uint16_t{0x20AC}}) {
    for (size_t position = 0; position + 1 < span; ++position) {
      Units in(span, filler);
      in[position] = 0xD83D;
      in[position + 1] = 0xDE00;
      for (size_t offset = 0; offset < alignments; ++offset) {
        ASSERT_TRUE(encodes(in, offset)) << "pair at " << position;
      }
    }
  }
}

// Lone surrogates, each alone in a long run: a high one whose next unit is not low, a low one,
// a high one last of all, and two highs before a low.
TEST_P(Utf16ToUtf8Kernel, ALoneSurrogateAfterALongRun) {
  for (const uint16_t filler : {uint16_t{'a'}, uint16_t{0xE9}, uint16_t{0x20AC}}) {
    for (size_t position = 0; position < span; ++position) {
      std::vector<Units> texts;
      for (const uint16_t lone : {0xD800, 0xDBFF, 0xDC00, 0xDFFF}) {
        texts.emplace_back(span, filler);
        texts.back()[position] = lone;
      }
      Units highs(span, filler);
      highs[position] = 0xD800;
      if (position + 2 < span) {
        highs[position + 1] = 0xD801;
        highs[position + 2] = 0xDC01;
      }
      texts.push_back(highs);
      for (const Units &in : texts) {
        for (size_t offset = 0; offset < alignments; ++offset) {
          ASSERT_TRUE(encodes(in, offset)) << "lone surrogate 0x" << std::hex << in[position];
        }
      }
    }
  }
}

// Every unit value in every lane of a block of ASCII: each one's class (1, 2 or 3 bytes,
// surrogate) must be told apart wherever it stands. Each value has a cell of 32 units to itself,
// at a position that moves from value to value.
TEST_P(Utf16ToUtf8Kernel, EveryUnitInEveryLane) {
  constexpr size_t cell = 32;
  for (const size_t step : {size_t{1}, size_t{7}, size_t{13}}) {
    Units in;
    for (uint32_t value = 1; value <= 0xFFFF; ++value) {
      Units one(cell, 'x');
      one[(value * step) % cell] = static_cast<uint16_t>(value);
      in.insert(in.end(), one.begin(), one.end());
    }
    EXPECT_TRUE(encodes(in, 0)) << "step " << step;
  }
}

// Long enough that the per-lane counters are emptied into the total more than once.
TEST_P(Utf16ToUtf8Kernel, LongTextsAcrossTheCounterFlush) {
  std::mt19937 random(3);
  for (const std::vector<int> &weights :
       {std::vector<int>{0, 0, 1, 0, 0, 0}, std::vector<int>{50, 30, 20, 0, 0, 0},
        std::vector<int>{80, 10, 5, 1, 1, 3}}) {
    const Units in = random_units(random, 600000, weights);
    EXPECT_TRUE(encodes(in, 1));
    EXPECT_TRUE(measures(in, 3));
  }
}

TEST_P(Utf16ToUtf8Kernel, MeasureFindsTheZeroAtEveryLengthAndAlignment) {
  std::mt19937 random(0);
  const std::vector<std::vector<int>> mixes = {
      {1, 0, 0, 0, 0, 0}, {93, 7, 0, 0, 0, 0}, {10, 0, 90, 0, 0, 0}, {1, 1, 1, 1, 1, 1}};
  for (const std::vector<int> &weights : mixes) {
    for (size_t length = 0; length <= span; ++length) {
      const Units text = random_units(random, length, weights);
      for (size_t offset = 0; offset < alignments; ++offset) {
        ASSERT_TRUE(measures(text, offset));
      }
    }
  }
}

// A pair split by each aligned block's end, and a high surrogate right before the zero, at every
// position.
TEST_P(Utf16ToUtf8Kernel, MeasurePairsAcrossBlocksAndStopsAfterAHighSurrogate) {
  for (size_t position = 0; position + 1 < span; ++position) {
    Units pair(span, 0xE9);
    pair[position] = 0xD83D;
    pair[position + 1] = 0xDE00;
    Units high_last(position + 1, 'a');
    high_last[position] = 0xDBFF;
    for (size_t offset = 0; offset < 16; ++offset) {
      ASSERT_TRUE(measures(pair, offset)) << "pair";
      ASSERT_TRUE(measures(high_last, offset)) << "high surrogate before the zero";
    }
  }
}

// Valid UTF-16 with one fault (or a valid unit at the edge of a class), at every unit of a
// 32-unit block and of the next, at every alignment, with blocks of ASCII, of units below 0x800
// and of everything (pairs included) around it, placed as the one-fault UTF-8 texts are. Sized,
// encoded and measured.
TEST_P(Utf16ToUtf8Kernel, OneFaultTextAtEveryPlaceAndAlignment) {
  constexpr size_t block_units = 32;
  const std::vector<std::pair<const char *, Units>> faults = {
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
  // The units of each kind of block the UTF-8 texts have: ASCII, nothing of three bytes or more,
  // anything (pairs included).
  auto weights_of = [](one_fault::BlockKind kind) {
    switch (kind) {
      case one_fault::BlockKind::ascii:
        return std::vector<int>{1, 0, 0, 0, 0, 0};
      case one_fault::BlockKind::two_byte:
        return std::vector<int>{10, 90, 0, 0, 0, 0};
      case one_fault::BlockKind::any:
        break;
    }
    return std::vector<int>{20, 20, 30, 0, 0, 30};
  };
  std::mt19937 random(16);
  // Valid units up to end, drawn by 32-unit block of the memory the text lies in; no pair is cut
  // in two by the end.
  auto fill = [&](Units &text, size_t offset, size_t end,
                  const std::array<one_fault::BlockKind, 4> &kinds) {
    while (text.size() < end) {
      const size_t block = ((offset + text.size()) / block_units) % kinds.size();
      for (const uint16_t unit : random_units(random, 1 + random() % 2, weights_of(kinds[block]))) {
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        text.push_back(text.size() + (high ? 2 : 1) > end ? 'a' : unit);
        if (text.size() == end) break;
      }
      if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
        text.push_back(static_cast<uint16_t>(0xDC00 + random() % 0x400));
      }
    }
  };
  one_fault::for_each_placement_in_blocks(
      faults.size(),
      [&](size_t offset, size_t position, size_t fi,
          const std::array<one_fault::BlockKind, 4> &kinds) {
        Units text;
        fill(text, offset, block_units + position - offset, kinds);
        text.insert(text.end(), faults[fi].second.begin(), faults[fi].second.end());
        const size_t cut = text.size();
        fill(text, offset, text.size() + 3 * block_units - position + 5, kinds);
        for (const Units &in : {text, Units(text.begin(), text.begin() + cut)}) {
          const testing::AssertionResult encoded = encodes(in, offset);
          const testing::AssertionResult measured = measures(in, offset);
          for (const testing::AssertionResult *result : {&encoded, &measured}) {
            if (!*result) {
              ADD_FAILURE() << result->message() << " (" << faults[fi].first << " at " << position
                            << ")";
              return false;
            }
          }
        }
        return true;
      },
      1, block_units, one_fault::sweep_from_environment());
}

// The vector searches read whole aligned blocks, beyond the zero unit; a block never reaches
// into the next page, so a string that ends right before an unreadable page is read safely.
TEST_P(Utf16ToUtf8Kernel, MeasureNeverReadsIntoThePageAfterTheString) {
  const GuardedPages pages;
  auto *units_end = reinterpret_cast<uint16_t *>(pages.readable() + pages.page_bytes());
  std::mt19937 random(9);
  for (size_t length = 0; length < 100; ++length) {
    const Units text = random_units(random, length, {1, 1, 1, 1, 1, 1});
    uint16_t *placed = units_end - length - 1;
    std::copy(text.begin(), text.end(), placed);
    placed[length] = 0;
    const marlet_kernels::Utf16Measure measured = measure(placed);
    EXPECT_EQ(measured.units, length + 1) << name();
    EXPECT_EQ(measured.bytes, reference::utf16_to_utf8(text).size() + 1) << name();
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, Utf16ToUtf8Kernel,
                         testing::ValuesIn(kernel_targets::plain_and_every_target()),
                         kernel_targets::test_name);

}  // namespace
