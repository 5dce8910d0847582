// How far text stays Latin-1 in UTF-8, plain and at every target this processor can run, and
// where utftolatin gives up and copies: against the tests' model of the rules, on text that puts
// each fault at each place in and around the vector blocks.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include <conversion_inputs.h>
#include <kernel_test_targets.h>
#include <latin_reference.h>
#include <marlet_kernels/kernels.h>

#include <one_fault_text.h>

#include "kernel_inputs.h"

namespace {

using kernel_inputs::hex;
using kernel_inputs::run_kind;

// How far utftolatin converts text byte for byte and without loss, by the model: characters
// U+0001 to U+00FF in valid UTF-8, one at a time, a two-byte one held to the model's validity.
size_t model_span(const std::string &text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b != 0 && b < 0x80) {
      ++i;
    } else if (b >= 0xC0 && b < 0xC4 && reference::valid_utf8(text.substr(i, 2))) {
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

class Latin1SpanKernel : public kernel_targets::target_test {
 protected:
  bool agrees(const std::string &text, size_t offset = 0) {
    const kernel_inputs::placed_input in(text, offset);
    const size_t got = pick(marlet_kernels::utf8_latin1_span_plain,
                            marlet_kernels::utf8_latin1_span)(in.data(), in.size());
    const size_t want = model_span(text);
    if (got == want) return true;
    ADD_FAILURE() << name() << " on " << hex(text) << " at offset " << offset << " gave " << got
                  << ", expected " << want;
    return false;
  }
};

TEST_P(Latin1SpanKernel, Cases) {
  const struct {
    std::string text;
    size_t span;
  } cases[] = {
      {"", 0},
      {"abc", 3},
      {"caf\xC3\xA9", 5},
      {"\xC2\x80\xC3\xBF", 4},
      {"ab\xC3", 2},        // a lead cut short stays out
      {"ab\xC3\n", 2},      // and one whose second byte is an LF
      {"a\xC4\x80", 1},     // U+0100: beyond Latin-1
      {"a\xC1\xBF", 1},     // overlong
      {"a\xA9", 1},         // a continuation byte alone
      {"\xC3\xA9\xA9", 2},  // one too many
      {"\xE2\x82\xAC", 0},
      {std::string("ab\0c", 4), 2},
      {"\xC3\xC3\xA9", 0},
  };
  for (const auto &c : cases) {
    const kernel_inputs::placed_input in(c.text, 0);
    EXPECT_EQ(pick(marlet_kernels::utf8_latin1_span_plain, marlet_kernels::utf8_latin1_span)(
                  in.data(), in.size()),
              c.span)
        << name() << " on " << hex(c.text);
    EXPECT_EQ(model_span(c.text), c.span) << "the model on " << hex(c.text);
  }
}

// Each fault alone in valid text, at every byte of a block and of the next, at every alignment,
// with blocks of each kind around it; and a zero byte and U+0100 likewise.
TEST_P(Latin1SpanKernel, OneFaultAtEveryPlaceAndAlignment) {
  std::vector<one_fault::fault> faults = one_fault::utf8_faults();
  faults.insert(faults.end(), {{"U+0100", "\xC4\x80", true},
                               {"zero byte", std::string("\0", 1), true},
                               {"LF after a lead", "\xC3\n", false},
                               {"lead as a failed continuation", "\xC3\xC3\xA9", false}});
  one_fault::for_each_one_fault_text(
      faults,
      [&](const std::string &text, size_t offset, const auto &) { return agrees(text, offset); }, 1,
      one_fault_block());
}

// Latin-1 text of every length up to a few vectors, at every alignment, ended by each way out
// of the form: a lead in a vector's last byte must wait for the next vector or the plain tail.
TEST_P(Latin1SpanKernel, RunsOfEveryLengthAndAlignment) {
  std::mt19937 rng(11);
  for (size_t offset = 0; offset < 64; ++offset) {
    for (size_t length = 0; length <= 200; length += 1 + length / 50) {
      for (run_kind kind : {run_kind::ascii, run_kind::two_byte, run_kind::french}) {
        const std::string run = kernel_inputs::whole_run_of(kind, length, rng());
        for (const char *end : {"", "\xC3", "\xA9", "\xC5\x92", "\xE9t\xE9"}) {
          if (!agrees(run + end, offset)) return;
        }
      }
    }
  }
}

TEST_P(Latin1SpanKernel, RandomText) {
  std::mt19937 rng(2025);
  for (int n = 0; n < 2000; ++n) {
    if (!agrees(kernel_inputs::random_text(rng, 300), n % 64)) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, Latin1SpanKernel,
                         ::testing::ValuesIn(kernel_targets::plain_and_every_target()),
                         kernel_targets::test_name);

// Where utftolatin copies, by the model, on its edge cases and on every one-fault text.
TEST(Utf8ToLatinCopyCause, AgreesWithTheModel) {
  const auto agrees = [](const std::string &text) {
    size_t copied_at = text.size();
    const bool copied = !reference::utf8_to_latin(text, &copied_at).has_value();
    const size_t got = marlet_kernels::utf8_to_latin_copy_cause(
        reinterpret_cast<const uint8_t *>(text.data()), text.size());
    const size_t want = copied ? copied_at : text.size();
    if (got == want) return true;
    ADD_FAILURE() << hex(text) << " gave " << got << ", expected " << want;
    return false;
  };
  for (const char *text :
       {"", "abc", "x\xA9y", "\xC3\x41\xA9", "\xC3\xA9\xA9", "\xC3\xC3\xA9", "\xE2\x82\xAC\xAC",
        "\xF8\x88\x80\x80\x80\x80", "ok\xFE", "\xFF", "\xC3\xFE", "\xFC\x41", "\xFE\x41"}) {
    EXPECT_TRUE(agrees(text));
  }
  one_fault::for_each_one_fault_text(
      one_fault::utf8_faults(),
      [&](const std::string &text, size_t, const auto &) { return agrees(text); }, 3);
}

}  // namespace
