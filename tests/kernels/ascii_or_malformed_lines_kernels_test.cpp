// How far a text runs in lines that are ASCII or that their first high byte shows are not UTF-8,
// plain and at every target this processor can run, against a model that reads the text line by
// line with the tests' own UTF-8 reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include <kernel_test_targets.h>
#include <latin_reference.h>
#include <marlet_kernels/kernels.h>
#include <one_fault_text.h>

#include "kernel_inputs.h"

namespace {

using kernel_inputs::hex;

// Lines whose first high byte is followed by ASCII, and so begins no character; after it a line
// may hold anything but a zero byte, well-formed characters included. ascii_share of the lines
// hold no high byte at all, and lines run up to longest bytes.
std::string lines_in_a_page(std::mt19937 &rng, size_t length, unsigned ascii_share,
                            size_t longest) {
  static const char *const after_first[] = {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                            "\xE9",     "\xA0",         "\xC3"};
  std::string text;
  while (text.size() < length) {
    const size_t line_length = rng() % (longest + 1);
    const bool ascii = rng() % 100 < ascii_share;
    size_t first_high = ascii ? line_length : rng() % (line_length + 1);
    std::string line;
    while (line.size() < line_length) {
      if (line.size() == first_high) {
        line += static_cast<char>(0x80 + rng() % 0x80);
        line += static_cast<char>(0x20 + rng() % 0x5F);
      } else if (line.size() > first_high && rng() % 6 == 0) {
        line += after_first[rng() % 6];
      } else {
        line += static_cast<char>(0x20 + rng() % 0x5F);
      }
    }
    text += line + "\n";
  }
  // Cut at a line's end or inside a line's ASCII start, so that the whole text runs through.
  text.resize(length);
  if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0x80) text.back() = 'x';
  return text;
}

class AsciiOrMalformedLines : public kernel_targets::TargetTest {
 protected:
  bool agrees(const std::string &text, size_t offset) {
    const auto kernel = pick(marlet_kernels::ascii_or_malformed_lines_span_plain,
                             marlet_kernels::ascii_or_malformed_lines_span);
    const kernel_inputs::PlacedInput in(text, offset);
    const size_t got = kernel(in.data(), in.size());
    const size_t want = reference::first_line_latin_or_zero(text);
    if (got == want) return true;
    ADD_FAILURE() << name() << " on " << hex(text) << " at offset " << offset << " gave " << got
                  << ", expected " << want;
    return false;
  }
};

// What ends the run, or does not: a line whose first high byte begins a character of each length
// (or a malformed one, or one cut by the text's end), an empty line, a zero byte, at every place
// of two blocks and at every alignment, in lines of each kind.
TEST_P(AsciiOrMalformedLines, OneLineThatEndsTheRunOrNotAtEveryPlaceAndAlignment) {
  const std::string faults[] = {"\n\xC3\xA9",   "\n\xE2\x82\xAC", "\n\xF0\x9F\x98\x80",
                                "\nab\xC3\xA9", "\n\xED\xA0\x80", "\n\xC3",
                                "\n\xE9\xA9",   "\n\n",           std::string(1, '\0'),
                                "\n\xC0\xAF",   "\xC3\xA9",       "\n\xE9 \xC3\xA9"};
  std::mt19937 rng(17);
  const size_t block = one_fault_block();
  const bool sample = one_fault::sweep_from_environment() == one_fault::Sweep::sample;
  struct Kind {
    unsigned ascii_share;
    size_t longest;
  };
  // Short lines in the page, short ASCII lines, and long lines that carry the search for their
  // first high byte over several vectors.
  for (const Kind kind : {Kind{10, 40}, Kind{100, 12}, Kind{50, 300}}) {
    const std::string base = lines_in_a_page(rng, 3 * block + 7, kind.ascii_share, kind.longest);
    ASSERT_EQ(reference::first_line_latin_or_zero(base), base.size()) << hex(base);
    for (size_t offset = 0; offset < block; ++offset) {
      if (sample && !one_fault::sampled_offset(offset, block)) continue;
      for (size_t at = 0; at <= 2 * block; ++at) {
        if (sample && !one_fault::sampled_position(offset, offset + at, block)) continue;
        for (const std::string &bytes : faults) {
          std::string text = base;
          text.replace(at, bytes.size(), bytes);
          if (!agrees(text, offset) || !agrees(text.substr(0, at + bytes.size()), offset)) return;
        }
      }
    }
  }
}

TEST_P(AsciiOrMalformedLines, RawBytesOfEveryLength) {
  std::mt19937 rng(23);
  for (size_t length = 0; length < 700; length += 1 + length / 16) {
    for (unsigned feeds : {3u, 40u}) {
      std::string raw(length, '\0');
      for (char &c : raw) {
        const unsigned r = rng();
        c = r % feeds == 0 ? '\n' : static_cast<char>(r >> 8);
      }
      if (!agrees(raw, length % 64)) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, AsciiOrMalformedLines,
                         ::testing::ValuesIn(kernel_targets::plain_and_every_target()),
                         kernel_targets::test_name);

}  // namespace
