// The two commands: counts, types, shapes, element-wise conversion, and the host's reports.

#include <limits.h>

#include <string>

#include <vorel/heap_diagnostics.h>
#include <vorel/variable_stack.h>

#include "bridge_fixture.h"
#include "heap_faults.h"
#include "stack_faults.h"

namespace bridge_test {
namespace {

using CommandTest = BridgeTest;

void expect_no_output() {
  EXPECT_TRUE(vorel_call_failed());
  EXPECT_FALSE(vorel_outputs_published());
  EXPECT_EQ(intervorel_.lhsvar[0], 0);
}

TEST_F(CommandTest, WrongCountsAreReportedByTheHostCheck) {
  struct count_case {
    int inputs;
    int outputs;
    const char *counted;  // which count the host's report is about
  };
  const count_case cases[] = {{2, 1, "input"}, {0, 1, "input"}, {1, 2, "output"}};
  for (const count_case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.inputs << " in, " << c.outputs << " out");
    new_call();
    put_strings(1, {1, 1, {"a"}});
    put_strings(2, {1, 1, {"b"}});
    EXPECT_EQ(call(kUtf8ToLatin, c.inputs, c.outputs), 0);
    expect_no_output();
    EXPECT_NE(vorel_call_error_number(), 999);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("utf8tolatin: ", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find(c.counted), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("1 expected"), std::string::npos) << messages[0];
    EXPECT_EQ(vorel_heap_live_blocks(), 0u);
  }
}

TEST_F(CommandTest, NumericArgumentIsTheWrongType) {
  put_reals(1, 2, 2, {1, 2, 3, 4});
  EXPECT_EQ(call(kUtf8ToLatin, 1), 0);
  expect_no_output();
  EXPECT_EQ(vorel_call_error_number(), 999);
  EXPECT_EQ(messages, std::vector<std::string>{
                          "utf8tolatin: Wrong type for input argument #1: String expected.\n"});
}

TEST_F(CommandTest, MissingArgumentIsTheHostsApiError) {
  EXPECT_EQ(call(kLatinToUtf8, 1), 0);
  expect_no_output();
  EXPECT_NE(vorel_call_error_number(), 999);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("latintoutf8: ", 0), 0u) << messages[0];
}

// Each element is converted on its own, in column-major order, into the same shape: a lone lead
// byte, a lone continuation byte and a three-byte character must not merge with their
// neighbours, and the last comes back empty rather than as an error.
TEST_F(CommandTest, UtfToLatinKeepsShapeAndOrder) {
  const string_matrix input{2, 3, {"caf\xC3\xA9", "\xC3", "\xA9", "", "\xE2\x82\xAC", "A\xC3\xBF"}};
  EXPECT_EQ(convert(kUtf8ToLatin, input), 0);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(vorel_outputs_published());
  EXPECT_EQ(intervorel_.lhsvar[0], 2);  // the first position after the one input
  EXPECT_EQ(output(), (string_matrix{2, 3, {"caf\xE9", "", "\xA9", "", "", "A\xFF"}}));
  EXPECT_EQ(vorel_heap_live_blocks(), 0u);
}

TEST_F(CommandTest, LatinToUtfLeavesValidUtf8Alone) {
  const string_matrix input{
      3, 2, {"d\xC3\xA9j\xC3\xA0", "d\xE9j\xE0", "plain", "\x80", "", "\xE2\x82\xAC"}};
  EXPECT_EQ(convert(kLatinToUtf8, input), 0);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(output(), (string_matrix{3,
                                     2,
                                     {"d\xC3\xA9j\xC3\xA0", "d\xC3\xA9j\xC3\xA0", "plain",
                                      "\xE2\x82\xAC", "", "\xE2\x82\xAC"}}));
  EXPECT_EQ(vorel_heap_live_blocks(), 0u);
}

// No element, no conversion: only the three arrays are asked for, and the shape survives.
TEST_F(CommandTest, EmptyMatrixKeepsItsShape) {
  for (int index : {kUtf8ToLatin, kLatinToUtf8}) {
    for (const auto &[rows, cols] : {std::pair{0, 0}, std::pair{0, 3}, std::pair{2, 0}}) {
      SCOPED_TRACE(testing::Message() << index << ": " << rows << "x" << cols);
      new_call();
      put_strings(1, {rows, cols, {}});
      const unsigned long requests = vorel_heap_requests();
      EXPECT_EQ(call(index, 1), 0);
      EXPECT_EQ(vorel_heap_requests() - requests, 3u);
      EXPECT_TRUE(messages.empty()) << messages.front();
      EXPECT_TRUE(vorel_outputs_published());
      EXPECT_EQ(output(), (string_matrix{rows, cols, {}}));
      EXPECT_EQ(vorel_heap_live_blocks(), 0u);
    }
  }
}

// A negative shape, or one whose element count or array size does not fit in an int, is refused
// before anything is asked of the heap: multiplied out as it stands, a wrapped or sign-flipped
// count would size the blocks.
TEST_F(CommandTest, ShapeTooLargeToHoldAsksForNothing) {
  const std::pair<int, int> shapes[] = {
      {-1, 3}, {3, -1}, {-1, -3}, {INT_MIN, INT_MIN}, {65536, 65536}, {65537, 65537}, {INT_MAX, 2}};
  for (const auto &[rows, cols] : shapes) {
    SCOPED_TRACE(testing::Message() << rows << " x " << cols);
    new_call();
    put_strings(1, {1, 1, {"x"}});
    ASSERT_EQ(vorel_stack_misreport_shape(1, rows, cols), 1);
    const unsigned long requests = vorel_heap_requests();
    EXPECT_EQ(call(kUtf8ToLatin, 1), 0);
    EXPECT_EQ(vorel_heap_requests(), requests);
    expect_no_output();
    EXPECT_EQ(vorel_call_error_number(), 999);
    EXPECT_EQ(messages, std::vector<std::string>{"utf8tolatin: No more memory.\n"});
  }
}

// The host refuses the second read; the lengths block made for it must not stay behind.
TEST_F(CommandTest, FailedReadOfLengthsReleasesThem) {
  put_strings(1, {1, 1, {"x"}});
  ASSERT_EQ(vorel_stack_misreport_shape(1, 2, 2), 1);
  EXPECT_EQ(call(kLatinToUtf8, 1), 0);
  expect_no_output();
  EXPECT_NE(vorel_call_error_number(), 999);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(vorel_heap_live_blocks(), 0u);
}

}  // namespace
}  // namespace bridge_test
