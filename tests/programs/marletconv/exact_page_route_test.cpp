// UTF-8 into the single-byte encodings through the converter's page kernel: a whole text must
// give what its characters give one at a time (the output, and the first loss at its byte), with
// one fault at every place of two vector blocks, so that the kernel's stops, the converter's own
// steps past them (a letter and its marks, a loss) and the kernel's restarts all meet every
// alignment.

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

#include <hex_dump.h>
#include <marlet_kernels/kernels.h>
#include <one_fault_text.h>
#include <page_reference.h>

#include "exact_conversion_names.h"

namespace marletconv_test {
namespace {

// What the converter makes of text character by character (a malformed sequence byte by byte,
// each of which is malformed alone too), each character's conversion made once.
class OneByOne {
 public:
  explicit OneByOne(const Encoding &to) : converter_(utf8, to) {}

  Converted convert(const std::string &text) {
    Converted whole;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t length = reference::utf8_skipped_at(text, at);
      const Converted &one = character(text.substr(at, length));
      whole.text += one.text;
      if (whole.loss.kind == LossKind::none && one.loss.kind != LossKind::none) {
        whole.loss = one.loss;
        whole.loss.byte += at;
      }
      at += length;
    }
    return whole;
  }

 private:
  const Converted &character(const std::string &c) {
    auto found = known_.find(c);
    if (found == known_.end()) {
      Converted one;
      converter_.convert(c.data(), c.size(), one.loss);
      one.text.assign(converter_.data(), converter_.size());
      found = known_.emplace(c, one).first;
    }
    return found->second;
  }

  ExactConverter converter_;
  std::unordered_map<std::string, Converted> known_;
};

struct Output {
  const char *name;
  Encoding to;
};

// One case an encoding, so that CTest runs them side by side.
class ExactPageRoute : public ::testing::TestWithParam<Output> {};

TEST_P(ExactPageRoute, OneFaultAnywhereGivesWhatItsCharactersGiveOneByOne) {
  const Output &output = GetParam();
  std::vector<one_fault::Fault> faults = one_fault::utf8_faults();
  faults.insert(faults.end(), {{"U+0152 (CP1252's 8C)", "\xC5\x92", true},
                               {"U+20AC (CP1252's 80)", "\xE2\x82\xAC", true},
                               {"U+0103 (CP1258's E3)", "\xC4\x83", true},
                               {"U+1EA6 (CP1258's letter and marks)", "\xE1\xBA\xA6", true},
                               {"U+00C3 (CP1258's letter and mark)", "\xC3\x83", true},
                               {"U+0081", "\xC2\x81", true}});
  // Blocks of two vectors of the target the kernel runs; the sweep's fixed sample, which meets
  // every vector boundary, as the kernel tests take every placement.
  const std::size_t vector = marlet_kernels::vector_bytes();
  const std::size_t block = vector > 1 ? 2 * vector : 64;
  ExactConverter converter(utf8, output.to);
  OneByOne one_by_one(output.to);
  one_fault::for_each_one_fault_text(
      faults,
      [&](const std::string &text, std::size_t offset, const one_fault::Fault &f) {
        Loss loss;
        converter.convert(text.data(), text.size(), loss);
        const Converted want = one_by_one.convert(text);
        const std::string got(converter.data(), converter.size());
        if (got != want.text) {
          ADD_FAILURE() << f.name << " at alignment " << offset << " in " << hex(text) << " gave "
                        << hex(got) << ", expected " << hex(want.text);
        }
        EXPECT_EQ(loss.kind, want.loss.kind) << f.name << " at alignment " << offset;
        EXPECT_EQ(loss.byte, want.loss.byte) << f.name << " at alignment " << offset;
        EXPECT_EQ(loss.code_point, want.loss.code_point) << f.name;
        return !::testing::Test::HasFailure();
      },
      1, block, one_fault::Sweep::sample);
}

INSTANTIATE_TEST_SUITE_P(Encodings, ExactPageRoute,
                         ::testing::Values(Output{"ISO_8859_1", {Encoding::Kind::latin1, 0}},
                                           Output{"ISO_8859_15", {Encoding::Kind::latin9, 0}},
                                           Output{"ASCII", {Encoding::Kind::ascii, 0}},
                                           Output{"CP1250", {Encoding::Kind::code_page, 1250}},
                                           Output{"CP1252", {Encoding::Kind::code_page, 1252}},
                                           Output{"CP1258", {Encoding::Kind::code_page, 1258}}),
                         [](const ::testing::TestParamInfo<Output> &case_info) {
                           return std::string(case_info.param.name);
                         });

}  // namespace
}  // namespace marletconv_test
