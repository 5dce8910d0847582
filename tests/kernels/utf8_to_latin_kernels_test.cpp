// The utftolatin kernel, plain and at every target this processor can run, against the tests' model
// of the rules, on text built to put each kind of fault at each place in and around the vector
// blocks.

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
using kernel_inputs::RunKind;

constexpr uint8_t canary = 0xA5;
constexpr size_t canary_bytes = 64;

// Runs kernel on text placed at offset, with an output block of exactly the input's length and
// canaries after it. Empty optional: the kernel asked for a copy of the input.
std::optional<std::string> decode(size_t (*kernel)(const uint8_t *, size_t, uint8_t *),
                                  const std::string &text, size_t offset = 0) {
  const kernel_inputs::PlacedInput in(text, offset);
  std::vector<uint8_t> out(text.size() + canary_bytes, canary);
  const size_t written = kernel(in.data(), in.size(), out.data());
  for (size_t i = text.size(); i < out.size(); ++i) {
    if (out[i] != canary) {
      ADD_FAILURE() << "wrote past the output's end, at " << i - text.size() << " for "
                    << hex(text);
      break;
    }
  }
  if (written == marlet_kernels::copy_whole_input) return std::nullopt;
  if (written > text.size()) {
    ADD_FAILURE() << "wrote " << written << " bytes for " << text.size() << " of input";
    return std::string();
  }
  return std::string(out.begin(), out.begin() + static_cast<ptrdiff_t>(written));
}

std::string show(const std::optional<std::string> &result) {
  return result ? hex(*result) : std::string("copy of the input");
}

class Utf8ToLatinKernel : public kernel_targets::TargetTest {
 protected:
  // Checks one input against the model; false on the first disagreement so that a sweep stops
  // with one clear report.
  bool agrees(const std::string &text, size_t offset = 0) {
    const std::optional<std::string> want = reference::utf8_to_latin(text);
    const std::optional<std::string> got = decode(
        pick(marlet_kernels::utf8_to_latin_plain, marlet_kernels::utf8_to_latin), text, offset);
    if (got == want) return true;
    ADD_FAILURE() << name() << " on " << hex(text) << " at offset " << offset << " gave "
                  << show(got) << ", expected " << show(want);
    return false;
  }
};

// The faults and edges of the rules, to be dropped into runs.
const std::vector<std::string> &events() {
  static const std::vector<std::string> list = {
      "\xA9",                      // continuation byte in lead position: copy
      "\xFE",                      // never a lead: copy
      "\xFF",                      // never a lead: copy
      "\xC0\x80",                  // overlong: nothing
      "\xC1\xBF",                  // overlong: nothing
      "\xC3",                      // lead without its second byte
      "\xC3\x41",                  // second byte not a continuation, consumed
      "\xC3\xC3\xA9",              // second lead consumed, then a stray continuation: copy
      "\xC3\xA9\xA9",              // one continuation too many: copy
      "\xC4\x80",                  // U+0100: a zero byte in the output
      "\xC8\x80",                  // U+0200: another
      "\xDF\xBF",                  // U+07FF: FF
      "\xC2\x80",                  // U+0080
      "\xE2\x82\xAC",              // three-byte: nothing
      "\xE9",                      // three-byte lead taking the next byte
      "\xE2\x82",                  // three-byte cut short
      "\xF0\x9F\x98\x80",          // four-byte: nothing
      "\xF8\x88\x80\x80\x80",      // five-byte: read to its end, nothing
      "\xFC\x84\x80\x80\x80\x80",  // six-byte: likewise
      "\xFC",                      // six-byte lead taking what follows
      "\xC3\xFE",                  // FE as a failed continuation only ends its sequence
  };
  return list;
}

TEST_P(Utf8ToLatinKernel, EachEventAtEachPlaceOfEachRun) {
  // Up to two 64-byte steps of the widest kernel and a bit, so that an event falls on the last
  // byte of a block, straddles one, and follows a long run the fast path has taken.
  for (RunKind kind : kernel_inputs::all_run_kinds()) {
    const std::string base = kernel_inputs::run_of(kind, 160);
    for (const std::string &event : events()) {
      for (size_t at = 0; at <= 140; ++at) {
        std::string text = base.substr(0, at) + event + base.substr(at);
        if (!agrees(text)) return;
        // The event last, so that the text's end cuts into it or ends right after it.
        if (!agrees(base.substr(0, at) + event)) return;
      }
    }
  }
}

// Each fault alone in valid text, at every byte of a block and of the next, at every alignment,
// with blocks of each kind around it; and the forms whose output the decoder's rules single out.
TEST_P(Utf8ToLatinKernel, OneFaultAtEveryPlaceAndAlignment) {
  std::vector<one_fault::Fault> faults = one_fault::utf8_faults();
  faults.insert(faults.end(), {{"U+0100, a zero byte out", "\xC4\x80", true},
                               {"lead as a failed continuation", "\xC3\xC3\xA9", false},
                               {"FE as a failed continuation", "\xC3\xFE", false},
                               {"ASCII as a failed continuation", "\xC3\x41", false}});
  // Blocks of two of the target's vectors, the widest step the kernel takes.
  one_fault::for_each_one_fault_text(
      faults,
      [&](const std::string &text, size_t offset, const auto &) { return agrees(text, offset); }, 1,
      one_fault_block());
}

TEST_P(Utf8ToLatinKernel, EveryShortStringInsideRuns) {
  const std::vector<std::string> shorts = exhaustive_short_inputs();
  const std::string ascii = kernel_inputs::run_of(RunKind::ascii, 100);
  const std::string two_byte = kernel_inputs::whole_run_of(RunKind::two_byte, 100);
  // The short string lands on every position of a 32-byte block, after either kind of run.
  size_t n = 0;
  for (const std::string &s : shorts) {
    const size_t before = 30 + n % 37;
    const std::string &run = (n / 37) % 2 == 0 ? ascii : two_byte;
    std::string prefix = run.substr(0, before);
    if (&run == &two_byte && prefix.size() % 2 == 1) prefix += 'a';
    if (!agrees(prefix + s + ascii.substr(0, 40))) return;
    ++n;
  }
}

TEST_P(Utf8ToLatinKernel, EveryAlignmentAndLength) {
  std::mt19937 rng(7);
  for (size_t offset = 0; offset < 64; ++offset) {
    for (size_t length = 0; length <= 200; length += 1 + length / 40) {
      for (RunKind kind : kernel_inputs::all_run_kinds()) {
        if (!agrees(kernel_inputs::run_of(kind, length, rng()), offset)) return;
      }
      if (!agrees(kernel_inputs::random_text(rng, length), offset)) return;
    }
  }
}

TEST_P(Utf8ToLatinKernel, RandomText) {
  std::mt19937 rng(2024);
  for (int n = 0; n < 3000; ++n) {
    if (!agrees(kernel_inputs::random_text(rng, 3000), n % 64)) return;
  }
  for (const std::string &text : random_inputs(500, 3000, 5)) {
    if (!agrees(text)) return;
  }
}

TEST_P(Utf8ToLatinKernel, LongRunsEachEndedByAFault) {
  // A fault after more text than any block holds, at every distance from a block boundary.
  for (RunKind kind : {RunKind::ascii, RunKind::two_byte, RunKind::french}) {
    const std::string base = kernel_inputs::whole_run_of(kind, 5000, 3);
    for (size_t at = 4000; at < 4000 + 70; ++at) {
      std::string text = base;
      size_t cut = at;
      while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
      for (const char *fault : {"\xA9", "\xFF", "\xC4\x80", "\xE2\x82\xAC", "\xC3"}) {
        if (!agrees(text.substr(0, cut) + fault + text.substr(cut))) return;
      }
    }
  }
}

TEST_P(Utf8ToLatinKernel, StressTestFile) {
  const std::vector<std::string> lines = stress_test_lines();
  ASSERT_GT(lines.size(), 200u) << "stress-test file missing from tests/data";
  std::string valid_lines;
  for (const std::string &line : lines) {
    if (!agrees(line)) return;
    if (reference::utf8_to_latin(line)) valid_lines += line + '\n';
  }
  EXPECT_TRUE(agrees(valid_lines));  // one long text that is decoded, not copied
}

// A lead in a block's last byte must wait for the next block or the state machine.
TEST_P(Utf8ToLatinKernel, TwoByteSequenceAcrossTheBlockEnd) {
  std::string text(31, 'a');
  text += "\xC3\xA9";  // the lead is byte 31 of a 32-byte block, byte 15 of a 16-byte one
  text += std::string(40, 'b');
  EXPECT_TRUE(agrees(text));
  EXPECT_TRUE(agrees(std::string(15, 'a') + "\xC3\xA9" + std::string(40, 'b')));
}

INSTANTIATE_TEST_SUITE_P(Targets, Utf8ToLatinKernel,
                         ::testing::ValuesIn(kernel_targets::plain_and_every_target()),
                         kernel_targets::test_name);

}  // namespace
