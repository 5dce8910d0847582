// The UTF-8 validation kernels, plain and at every target this processor can run, against the
// tests' model of Unicode's rules, with each character and each malformed form at each place in and
// around the 64-byte blocks; and the piecewise reading of NUL-terminated text that IsValidUTF8
// uses.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <conversion_inputs.h>
#include <guarded_pages.h>
#include <kernel_test_targets.h>
#include <latin_reference.h>
#include <marlet_kernels/kernels.h>
#include <vorel/localization.h>

#include <one_fault_text.h>

#include "kernel_inputs.h"

namespace {

using kernel_inputs::hex;
using kernel_inputs::run_kind;

class Utf8ValidationKernel : public kernel_targets::target_test {
 protected:
  marlet_kernels::utf8_validation_kernel length_kernel() const {
    return pick(marlet_kernels::utf8_valid_plain, marlet_kernels::utf8_valid);
  }
  auto c_string_kernel() const {
    return pick(marlet_kernels::utf8_valid_c_string_plain, marlet_kernels::utf8_valid_c_string);
  }

  bool agrees(const std::string &text, size_t offset = 0) {
    const bool want = reference::valid_utf8(text);
    const kernel_inputs::placed_input in(text, offset);
    const bool got = length_kernel()(in.data(), in.size());
    if (got == want) return true;
    ADD_FAILURE() << GetParam().name << " says " << (got ? "valid" : "invalid") << " for "
                  << hex(text) << " at offset " << offset;
    return false;
  }

  // The same text read as a C string with the kernel's own reading, at offset: with bytes around
  // it that must not count, and with the terminator ending its heap block, so that
  // AddressSanitizer shows any read past it that is not meant to be one.
  bool agrees_as_c_string(const std::string &text, size_t offset) {
    const bool want = reference::valid_utf8(text);
    for (bool garbage : {true, false}) {
      const kernel_inputs::placed_input in(text, offset, true, garbage);
      const bool got = c_string_kernel()(in.data());
      if (got == want) continue;
      ADD_FAILURE() << GetParam().name << " as a C string says " << (got ? "valid" : "invalid")
                    << " for " << hex(text) << " at offset " << offset
                    << (garbage ? ", bytes around it" : "");
      return false;
    }
    return true;
  }

  // The same text read as a C string through the length kernel, in pieces of piece_bytes.
  bool agrees_in_pieces(const std::string &text, size_t piece_bytes) {
    const std::string c_text = text.substr(0, text.find('\0'));
    const bool want = reference::valid_utf8(c_text);
    const kernel_inputs::placed_input in(c_text, 0, true);
    const bool got = marlet_kernels::utf8_valid_in_pieces(in.data(), length_kernel(), piece_bytes);
    if (got == want) return true;
    ADD_FAILURE() << GetParam().name << " in pieces of " << piece_bytes << " says "
                  << (got ? "valid" : "invalid") << " for " << hex(c_text);
    return false;
  }
};

// Malformed forms, and the valid forms just inside each limit.
const std::vector<std::string> &events() {
  static const std::vector<std::string> list = {
      "\xC0\x80",
      "\xC1\xBF",
      "\xC2\x80",
      "\xDF\xBF",
      "\xE0\x9F\xBF",
      "\xE0\xA0\x80",
      "\xED\x9F\xBF",
      "\xED\xA0\x80",
      "\xED\xBF\xBF",
      "\xEF\xBF\xBF",
      "\xF0\x8F\xBF\xBF",
      "\xF0\x90\x80\x80",
      "\xF4\x8F\xBF\xBF",
      "\xF4\x90\x80\x80",
      "\xF5\x80\x80\x80",
      "\xF8\x88\x80\x80\x80",
      "\xFC\x84\x80\x80\x80\x80",
      "\xFE",
      "\xFF",
      "\x80",
      "\xBF",
      "\xC3",
      "\xE2\x82",
      "\xF0\x9F\x98",
      "\xC3\x41",
      "\xE2\x41\xAC",
      "\xF0\x9F\x41\x80",
      "\xC3\xA9\xA9",
      "\xE2\x82\xAC\xAC",
      "\xF0\x9F\x98\x80\x80",
  };
  return list;
}

TEST_P(Utf8ValidationKernel, EachFormAtEachPlaceOfEachRun) {
  for (run_kind kind : kernel_inputs::all_run_kinds()) {
    const std::string base = kernel_inputs::whole_run_of(kind, 200);
    for (const std::string &event : events()) {
      for (size_t at = 0; at <= 140; ++at) {
        size_t cut = at;  // between characters, so that only the event decides
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
        if (!agrees(base.substr(0, cut) + event + base.substr(cut))) return;
        if (!agrees(base.substr(0, cut) + event)) return;
        if (!agrees_as_c_string(base.substr(0, cut) + event, at % 64)) return;
        // And cut into the run itself, anywhere.
        if (!agrees(base.substr(0, at))) return;
      }
    }
  }
}

TEST_P(Utf8ValidationKernel, EveryCodePointAtEveryBlockPosition) {
  const std::string ascii = kernel_inputs::run_of(run_kind::ascii, 140);
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    const size_t before = 60 + c % 70;  // across the first 64-byte boundary and the second
    if (!agrees(ascii.substr(0, before) + reference::encode_utf8(c) + ascii.substr(0, 3))) {
      return;
    }
  }
}

TEST_P(Utf8ValidationKernel, EveryShortStringInsideRuns) {
  const std::vector<std::string> shorts = exhaustive_short_inputs();
  const std::string ascii = kernel_inputs::run_of(run_kind::ascii, 140);
  const std::string three_byte = kernel_inputs::whole_run_of(run_kind::three_byte, 140);
  size_t n = 0;
  for (const std::string &s : shorts) {
    const size_t before = 60 + n % 67;
    std::string prefix =
        n % 2 == 0 ? ascii.substr(0, before) : three_byte.substr(0, before / 3 * 3);
    if (!agrees(prefix + s + ascii.substr(0, 5))) return;
    ++n;
  }
}

TEST_P(Utf8ValidationKernel, EveryAlignmentAndLength) {
  std::mt19937 rng(11);
  for (size_t offset = 0; offset < 64; ++offset) {
    for (size_t length = 0; length <= 300; length += 1 + length / 40) {
      for (run_kind kind : kernel_inputs::all_run_kinds()) {
        const std::string text = kernel_inputs::run_of(kind, length, rng());
        if (!agrees(text, offset) || !agrees_as_c_string(text, offset)) return;
      }
      const std::string text = kernel_inputs::random_text(rng, length);
      if (!agrees(text, offset)) return;
      if (!agrees_as_c_string(text.substr(0, text.find('\0')), offset)) return;
    }
  }
}

TEST_P(Utf8ValidationKernel, RandomText) {
  std::mt19937 rng(77);
  for (int n = 0; n < 3000; ++n) {
    if (!agrees(kernel_inputs::random_text(rng, 3000), n % 64)) return;
  }
  for (const std::string &text : random_inputs(500, 3000, 8)) {
    if (!agrees(text)) return;
  }
  for (const std::string &line : stress_test_lines()) {
    if (!agrees(line)) return;
  }
}

// Each fault alone in valid text, at every byte of a block and of the next, at every alignment,
// with the blocks around it of each kind: a fault that only a carry between blocks can show is
// the one that decides.
TEST_P(Utf8ValidationKernel, OneFaultAtEveryPlaceAndAlignment) {
  one_fault::for_each_one_fault_text(
      one_fault::utf8_faults(),
      [&](const std::string &text, size_t offset, const auto &fault) {
        if (reference::valid_utf8(text) != fault.valid) {
          ADD_FAILURE() << "the model calls " << hex(text) << (fault.valid ? " in" : " ")
                        << "valid, with " << fault.name;
          return false;
        }
        return agrees(text, offset) && agrees_as_c_string(text, offset);
      },
      // Blocks of two of the target's vectors, the block the kernel checks at once.
      1, one_fault_block());
}

// A C0 as the last byte of a block that holds a three-byte character, before a block with
// two-byte characters and none longer: the lead is carried into the cheaper check of the next
// block, which must still flag it though C0 and C1 are looked for within a block's own bytes.
TEST_P(Utf8ValidationKernel, OverlongLeadEndingABlockBeforeTwoByteText) {
  for (const char *lead : {"\xC0", "\xC1", "\xC0\xC3\xA9"}) {
    const std::string text = "\xE2\x82\xAC" + std::string(60, 'a') + lead + "A\xC3\xA9" + "b";
    EXPECT_FALSE(length_kernel()(reinterpret_cast<const unsigned char *>(text.data()), text.size()))
        << hex(text);
    const kernel_inputs::placed_input in(text, 0, true);
    EXPECT_FALSE(c_string_kernel()(in.data())) << hex(text) << " as a C string";
  }
}

// In text without a byte from E0 up, a two-byte lead whose next byte is no continuation byte
// marks a lane where only "a continuation byte is due here" holds, and a continuation byte after
// ASCII one where only "this is a continuation byte" does: a check that tells the two apart
// by a mask Xor that drops one side (GCC 12 at SVE_256) passes the first, at every lane.
TEST_P(Utf8ValidationKernel, TwoByteTextWithOneSideOfAPairMissingInEachLane) {
  const size_t block = one_fault_block();
  for (const char *fault : {"\xC3"
                            "a",
                            "a\xA9", "\xC3\xC3\xA9", "\xC3\xA9\xA9"}) {
    for (size_t at = 0; at + 3 < 3 * block; ++at) {
      std::string text;
      while (text.size() < at)
        text += text.size() % 5 == 1 && text.size() + 2 <= at ? "\xC3\xA9" : "e";
      text += fault;
      while (text.size() < 4 * block) text += "\xC2\xA0";
      if (!agrees(text)) return;
    }
  }
}

// The empty text alone in a one-byte heap block: the C-string kernel reads whole vectors past
// the end on purpose, so under AddressSanitizer it must find the end first and read no vector at
// all here, or the sanitizer reports the read.
TEST_P(Utf8ValidationKernel, EmptyTextAloneInItsHeapBlock) {
  const kernel_inputs::placed_input in("", 0, true);
  EXPECT_TRUE(c_string_kernel()(in.data()));
}

// Text that starts where a readable page starts, or ends (its terminator included) where one
// ends, with pages that cannot be read on both sides: reading a byte outside the page faults.
TEST_P(Utf8ValidationKernel, CStringNextToUnreadablePages) {
  const guarded_pages pages;
  const size_t page = pages.page_bytes();
  uint8_t *readable = pages.readable();
  std::mt19937 rng(3);
  for (size_t length = 0; length < 300; ++length) {
    const std::string text = kernel_inputs::random_text(rng, length).substr(0, length);
    const std::string c_text = text.substr(0, text.find('\0'));
    const bool want = reference::valid_utf8(c_text);
    std::memcpy(readable, c_text.c_str(), c_text.size() + 1);
    EXPECT_EQ(c_string_kernel()(readable), want) << "at the page start: " << hex(c_text);
    uint8_t *at_end = readable + page - (c_text.size() + 1);
    std::memcpy(at_end, c_text.c_str(), c_text.size() + 1);
    EXPECT_EQ(c_string_kernel()(at_end), want) << "at the page end: " << hex(c_text);
  }
}

TEST_P(Utf8ValidationKernel, PiecesCutNeverChangeTheAnswer) {
  // Small pieces, so that a cut lands inside, before and after every kind of sequence, and
  // right before the terminator; the forms include four continuation bytes in a row.
  std::mt19937 rng(5);
  for (size_t piece : {4, 5, 6, 7, 13, 64, 100}) {
    for (run_kind kind : kernel_inputs::all_run_kinds()) {
      const std::string base = kernel_inputs::whole_run_of(kind, 150, piece);
      for (size_t at = 0; at <= 120; ++at) {
        if (!agrees_in_pieces(base.substr(0, at), piece)) return;
        for (const char *event : {"\x80\x80\x80\x80", "\xF0\x9F\x98", "\xA9", "\xED\xA0\x80"}) {
          if (!agrees_in_pieces(base.substr(0, at) + event + base.substr(at), piece)) return;
        }
      }
    }
    for (int n = 0; n < 300; ++n) {
      if (!agrees_in_pieces(kernel_inputs::random_text(rng, 400), piece)) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, Utf8ValidationKernel,
                         ::testing::ValuesIn(kernel_targets::plain_and_every_target()),
                         kernel_targets::test_name);

// The exported function on long text, with a fault on each side of the first cut between pieces,
// and in the piece where the terminator is.
TEST(IsValidUtf8, LongTextAcrossPieces) {
  const std::string base =
      kernel_inputs::whole_run_of(run_kind::french, 3 * marlet_kernels::default_piece_bytes, 9);
  EXPECT_NE(IsValidUTF8(base.c_str()), 0);
  for (size_t at : {marlet_kernels::default_piece_bytes - 3, marlet_kernels::default_piece_bytes,
                    marlet_kernels::default_piece_bytes + 1, base.size() - 2}) {
    for (const char *event : {"\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xC3\xA9"}) {
      size_t cut = at;
      while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
      const std::string valid = base.substr(0, cut) + event + base.substr(cut);
      EXPECT_NE(IsValidUTF8(valid.c_str()), 0) << "valid character at " << cut;
      std::string broken = valid;
      broken[cut + 1] = 'x';  // the character's second byte
      EXPECT_EQ(IsValidUTF8(broken.c_str()), 0) << "broken character at " << cut;
    }
  }
}

}  // namespace
