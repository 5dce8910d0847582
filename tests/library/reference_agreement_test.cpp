// The library against the tests' own model of the rules, on every short string, the stress-test
// file and random text.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <latin_reference.h>
#include <marlet/marlet.h>
#include <vorel/localization.h>

#include <conversion_inputs.h>
#include <tracked_heap.h>

namespace {

// Runs utftolatin on in and checks the whole block against the model; returns false on the
// first disagreement so that a sweep stops with one clear report.
bool utftolatin_agrees(const std::string &in) {
  // No value means that the text cannot be converted and must come back as it went in.
  const std::optional<std::string> expected = reference::utf8_to_latin(in);
  host_string result(utftolatin(in.c_str()));
  if (result == nullptr) {
    ADD_FAILURE() << "null for " << hex(in);
    return false;
  }
  const std::string &want = expected ? *expected : in;
  // Takes a fixed number of bytes instead of stopping at the first zero, because a converted text
  // can hold zeros: C4 80 7A becomes 00 7A 00, which a C string comparison would see as empty.
  const std::string got(result.get(), want.size() + 1);
  if (got != want + '\0') {
    ADD_FAILURE() << "utftolatin(" << hex(in) << ") gave " << hex(got) << ", expected "
                  << hex(want + '\0');
    return false;
  }
  return true;
}

bool latintoutf_agrees(const std::string &in) {
  const std::string want = reference::latin_to_utf8_cp1252(in);
  host_string result(latintoutf(in.c_str()));
  // Null is tested first, since building a std::string from a null pointer is undefined. Stopping
  // at the first zero is enough here: no nonzero byte turns into a zero in UTF-8.
  if (result == nullptr || std::string(result.get()) != want) {
    ADD_FAILURE() << "latintoutf(" << hex(in) << ") gave "
                  << (result ? hex(result.get()) : std::string("null")) << ", expected "
                  << hex(want);
    return false;
  }
  return true;
}

bool validity_agrees(const std::string &in) {
  const bool want = reference::valid_utf8(in);
  // Any nonzero answer counts as valid, so it is reduced to a bool before the comparison.
  if ((IsValidUTF8(in.c_str()) != 0) != want) {
    ADD_FAILURE() << "IsValidUTF8(" << hex(in) << ") should be " << want;
    return false;
  }
  return true;
}

// Leaves the reporting to the check. The failures are not fatal, so after one sweep stops early
// the test's next sweep still runs. The library reads an input only up to its first zero byte
// while the model is handed the whole string, so inputs should hold no zero bytes.
template <typename Check>
void sweep(const std::vector<std::string> &inputs, Check check) {
  for (const std::string &in : inputs) {
    if (!check(in)) return;
  }
}

class ReferenceAgreement : public TrackedHeap {};

TEST_F(ReferenceAgreement, EveryShortString) {
  const auto inputs = exhaustive_short_inputs();
  sweep(inputs, utftolatin_agrees);
  sweep(inputs, latintoutf_agrees);
  sweep(inputs, validity_agrees);
}

TEST_F(ReferenceAgreement, StressTestFileLineByLine) {
  const auto lines = stress_test_lines();
  // A sweep over no lines would pass, so a missing or truncated file has to fail here.
  ASSERT_GT(lines.size(), 200u) << "stress-test file missing from tests/data";
  sweep(lines, utftolatin_agrees);
  sweep(lines, latintoutf_agrees);
  sweep(lines, validity_agrees);
}

TEST_F(ReferenceAgreement, RandomText) {
  const auto short_inputs = random_inputs(40000, 40, 1234);
  sweep(short_inputs, utftolatin_agrees);
  sweep(short_inputs, latintoutf_agrees);
  sweep(short_inputs, validity_agrees);
  const auto long_inputs = random_inputs(400, 5000, 99);
  sweep(long_inputs, utftolatin_agrees);
  sweep(long_inputs, latintoutf_agrees);
  sweep(long_inputs, validity_agrees);
}

// Every code point's shortest form, and the forms that must be refused around the edges.
TEST(IsValidUtf8, EveryCodePointAndTheForbiddenForms) {
  // Starts at 1 because U+0000 would be a zero byte, which reads as an empty C string.
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    // The 2048 surrogates are not characters, so UTF-8 refuses them even when the three bytes have
    // the right shape.
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    const std::string text = reference::encode_utf8(c);
    // Stops at the first wrong code point; otherwise one broken rule could print up to a million
    // failures.
    ASSERT_EQ(IsValidUTF8(text.c_str()) != 0, !surrogate)
        << "U+" << std::hex << static_cast<unsigned>(c);
  }
  // The first four are overlong: C1 BF would be U+007F, E0 9F BF U+07FF and F0 8F BF BF U+FFFF,
  // which all have shorter forms. F4 90 80 80 would be U+110000, one past the last code point. F5,
  // F8, FE and FF never open a character, and the rest are a stray continuation, two sequences cut
  // by the end and a lead followed by a letter.
  const char *refused[] = {"\xC0\x80",
                           "\xC1\xBF",
                           "\xE0\x9F\xBF",
                           "\xF0\x8F\xBF\xBF",
                           "\xF4\x90\x80\x80",
                           "\xF5\x80\x80\x80",
                           "\xF8\x88\x80\x80\x80",
                           "\xFE",
                           "\xFF",
                           "\x80",
                           "a\xC3",
                           "\xE2\x82",
                           "\xC3\x41"};
  for (const char *text : refused) EXPECT_EQ(IsValidUTF8(text), 0) << hex(text);
  EXPECT_NE(IsValidUTF8(""), 0);
  EXPECT_EQ(IsValidUTF8(nullptr), 0);
}

}  // namespace
