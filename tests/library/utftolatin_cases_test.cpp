// utftolatin on the cases that define it: each row is the input and the block that comes back,
// terminator and any embedded zero included.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include <marlet/marlet.h>

#include <tracked_heap.h>

namespace {

// Runs utftolatin over a table in which each row pairs an input with the exact bytes expected
// back. Every row becomes a test of its own, named after its description, and the heap fixture's
// counters let it check the size of the allocation as well as the contents. Results are compared
// by length, not as C strings, because a converted text may contain zeros. Two tests outside the
// table cover null input and the ownership of an unchanged result.
struct conversion_case {
  // Also the source of the test's name, so two descriptions must still differ once their
  // punctuation has become underscores.
  const char *what;
  std::string in;
  std::string block;  // the bytes the result starts with, its terminator included
};

// Spelling bytes as numbers keeps zeros in the string and avoids a trap of hex escapes: in
// "\xE9cd" the letters c and d would be read as part of the escape.
std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// A two-byte character keeps the low byte of its code point: DF BF is U+07FF and gives FF. Longer
// characters vanish. A byte that fails as a continuation is swallowed with its lead, so 61 62 E9
// 63 64 loses E9 and 63 but keeps 64. A continuation byte, FE or FF in lead position returns the
// whole input instead; in C3 C3 A9 the second C3 is swallowed, which leaves A9 to be read as a
// lead.
const std::vector<conversion_case> &cases() {
  static const std::vector<conversion_case> table = {
      {"empty", "", bytes({0})},
      {"ascii", "abc", bytes({0x61, 0x62, 0x63, 0})},
      {"e acute", bytes({0xC3, 0xA9}), bytes({0xE9, 0})},
      {"e acute inside ascii", bytes({0x78, 0xC3, 0xA9, 0x79}), bytes({0x78, 0xE9, 0x79, 0})},
      {"U+07FF keeps low byte", bytes({0xDF, 0xBF}), bytes({0xFF, 0})},
      {"U+0080", bytes({0xC2, 0x80}), bytes({0x80, 0})},
      {"U+0152 low byte", bytes({0xC5, 0x92}), bytes({0x52, 0})},
      {"U+0100 gives embedded zero", bytes({0xC4, 0x80, 0x7A}), bytes({0x00, 0x7A, 0})},
      {"three-byte dropped", bytes({0xE2, 0x82, 0xAC}), bytes({0})},
      {"three-byte inside ascii", bytes({0x61, 0xE2, 0x82, 0xAC, 0x62}), bytes({0x61, 0x62, 0})},
      {"four-byte dropped", bytes({0xF0, 0x9F, 0x98, 0x80, 0x21}), bytes({0x21, 0})},
      {"overlong C0", bytes({0xC0, 0x80, 0x71}), bytes({0x71, 0})},
      {"overlong C1", bytes({0xC1, 0xBF, 0x71}), bytes({0x71, 0})},
      {"failed continuation consumed", bytes({0xC3, 0x41, 0x71}), bytes({0x71, 0})},
      {"latin E9 opens three-byte", bytes({0x61, 0x62, 0xE9, 0x63, 0x64}),
       bytes({0x61, 0x62, 0x64, 0})},
      {"latin E9 cut by the end", bytes({0x63, 0x61, 0x66, 0xE9}), bytes({0x63, 0x61, 0x66, 0})},
      {"lone lead at the end", bytes({0xC3}), bytes({0})},
      {"FE in continuation", bytes({0xC3, 0xFE, 0x61}), bytes({0x61, 0})},
      {"FF in continuation", bytes({0xE2, 0x82, 0xFF, 0x61}), bytes({0x61, 0})},
      {"six-byte lead then ascii", bytes({0xFC, 0x41}), bytes({0})},
      {"five-byte lead then ascii", bytes({0xF8, 0x41, 0x61}), bytes({0x61, 0})},
      {"five-byte read to its end", bytes({0xF8, 0x88, 0x80, 0x80, 0x80, 0x41}), bytes({0x41, 0})},
      {"six-byte read to its end", bytes({0xFC, 0x84, 0x80, 0x80, 0x80, 0x80, 0x41}),
       bytes({0x41, 0})},
      {"FE lead copies", bytes({0xFE, 0x41}), bytes({0xFE, 0x41, 0})},
      {"FF lead copies", bytes({0xFF, 0x41}), bytes({0xFF, 0x41, 0})},
      {"continuation lead copies", bytes({0x78, 0xA9, 0x79, 0x7A}),
       bytes({0x78, 0xA9, 0x79, 0x7A, 0})},
      {"FE first copies", bytes({0xFE, 0x61, 0x62}), bytes({0xFE, 0x61, 0x62, 0})},
      {"output so far discarded", bytes({0xC3, 0xA9, 0xA9}), bytes({0xC3, 0xA9, 0xA9, 0})},
      {"second lead consumed, then stray", bytes({0xC3, 0xC3, 0xA9}), bytes({0xC3, 0xC3, 0xA9, 0})},
  };
  return table;
}

// Named in test output by its description (the default would print the object's raw bytes).
void PrintTo(const conversion_case &c, std::ostream *out) {
  *out << c.what;
}

class UtfToLatinCase : public TrackedHeap, public ::testing::WithParamInterface<conversion_case> {};

TEST_P(UtfToLatinCase, GivesTheDocumentedBlock) {
  const conversion_case &c = GetParam();
  host_string result(utftolatin(c.in.c_str()));
  ASSERT_NE(result, nullptr);
  // One block, exactly input length + 1 bytes, whether converted or copied.
  EXPECT_EQ(vorel_heap_live_blocks(), 1u);
  // The size follows the input, not the output: E2 82 AC converts to an empty string but still
  // occupies 4 bytes.
  EXPECT_EQ(vorel_heap_live_bytes(), c.in.size() + 1);
  // Reads as many bytes as the row expects, so a row's block must not be longer than its input
  // plus one.
  const std::string got(result.get(), c.block.size());
  EXPECT_EQ(hex(got), hex(c.block));
}

INSTANTIATE_TEST_SUITE_P(Table, UtfToLatinCase, ::testing::ValuesIn(cases()),
                         [](const auto &test_param) {
                           // GoogleTest accepts only letters, digits and underscores here:
                           // "U+0080" becomes U_0080.
                           std::string name;
                           for (char ch : std::string(test_param.param.what)) {
                             // The cast matters because isalnum is undefined for negative values,
                             // which a plain char can hold.
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

TEST(UtfToLatin, NullInputGivesNullAndAllocatesNothing) {
  // Compared with a count taken beforehand, since this test has no fixture and earlier tests may
  // have made requests.
  const unsigned long before = vorel_heap_requests();
  EXPECT_EQ(utftolatin(nullptr), nullptr);
  EXPECT_EQ(vorel_heap_requests(), before);
}

// The caller frees the result, so handing back the input pointer would make it free memory that it
// never got from the heap, here a local array.
TEST_F(TrackedHeap, UtfToLatinResultIsNewEvenWhenUnchanged) {
  const char text[] = "plain";
  host_string result(utftolatin(text));
  ASSERT_NE(result, nullptr);
  EXPECT_NE(result.get(), text);
  EXPECT_STREQ(result.get(), text);
}

}  // namespace
