// The stand-in host's side of a call, as the plug-in and the vorel program rely on it.

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vorel/api_vorel.h>
#include <vorel/interpreter.h>
#include <vorel/variable_stack.h>
#include <vorel/vorelprint.h>

namespace {

// Drives the host's C interface the way a called function does: a test puts values in numbered
// stack positions, makes the calls, then reads the outcome back from the stack, the call's failure
// state or the messages the error sink collected. The stack, com_, pvApiCtx and the sink are
// global to the process, so the fixture resets or replaces them before each test and undoes its
// own hooks afterwards.
class HostInterpreterTest : public testing::Test {
 protected:
  void SetUp() override {
    vorel_stack_reset();
    com_ = {};
    saved_context = pvApiCtx;
    pvApiCtx = &context;
    context.name = "probe";
    // The lambda captures nothing; the fixture's vector reaches it through the user pointer.
    vorel_set_error_sink(
        [](const char *message, void *user) {
          static_cast<std::vector<std::string> *>(user)->push_back(message);
        },
        &messages);
  }
  void TearDown() override {
    // The sink points at messages, which dies with the fixture, so it is taken out first.
    vorel_set_error_sink(nullptr, nullptr);
    pvApiCtx = saved_context;
    vorel_stack_reset();
  }

  api_context context{};
  api_context *saved_context = nullptr;
  std::vector<std::string> messages;
};

TEST_F(HostInterpreterTest, StringMatrixIsReadInThreePhasesAndCreatedAsACopy) {
  const char *const elements[] = {"a", "", "\xC3\xA9t\xC3\xA9", "xyz"};
  ASSERT_EQ(vorel_stack_set_strings(1, 2, 2, elements), 1);
  vorel_variable *variable = nullptr;
  ASSERT_EQ(getVarAddressFromPosition(pvApiCtx, 1, &variable).code, 0);
  EXPECT_NE(isStringType(pvApiCtx, variable), 0);

  int rows = 0, cols = 0;
  ASSERT_EQ(getMatrixOfString(pvApiCtx, variable, &rows, &cols, nullptr, nullptr).code, 0);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 2);
  // Lengths count bytes without the terminating zero: the third element is 2 + 1 + 2 = 5.
  int lengths[4] = {};
  ASSERT_EQ(getMatrixOfString(pvApiCtx, variable, &rows, &cols, lengths, nullptr).code, 0);
  EXPECT_EQ(std::vector<int>(lengths, lengths + 4), (std::vector<int>{1, 0, 5, 3}));

  char buffers[4][8];
  // With 'z' everywhere, a terminator the read failed to write shows up as trailing text, even for
  // the empty element.
  memset(buffers, 'z', sizeof buffers);
  char *strings[4] = {buffers[0], buffers[1], buffers[2], buffers[3]};
  ASSERT_EQ(getMatrixOfString(pvApiCtx, variable, &rows, &cols, lengths, strings).code, 0);
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(strings[i], elements[i]);

  ASSERT_EQ(createMatrixOfString(pvApiCtx, 2, 2, 2, strings).code, 0);
  strings[0][0] = 'Q';  // the variable holds its own copy
  EXPECT_STREQ(vorel_stack_string(2, 0), "a");
  EXPECT_STREQ(vorel_stack_string(2, 2), elements[2]);
  // Four elements have indexes 0 to 3, so 4 is the first one past the end.
  EXPECT_EQ(vorel_stack_string(2, 4), nullptr);
  EXPECT_FALSE(vorel_call_failed());
}

TEST_F(HostInterpreterTest, ReadRefusesABufferShorterThanItsElement) {
  const char *const elements[] = {"abcdef"};
  ASSERT_EQ(vorel_stack_set_strings(1, 1, 1, elements), 1);
  vorel_variable *variable = nullptr;
  ASSERT_EQ(getVarAddressFromPosition(pvApiCtx, 1, &variable).code, 0);
  // The length passed in is the room offered: 2 bytes and a terminator fit buffer, while the
  // element needs 6.
  int rows = 0, cols = 0, length = 2;
  char buffer[3] = "";
  char *strings[] = {buffer};
  api_error error = getMatrixOfString(pvApiCtx, variable, &rows, &cols, &length, strings);
  EXPECT_NE(error.code, 0);
  EXPECT_STREQ(buffer, "");
  printError(&error, 0);
  EXPECT_TRUE(vorel_call_failed());
  ASSERT_EQ(messages.size(), 1u);
  // A search limited to position 0 tests for a prefix, here the context's name.
  EXPECT_EQ(messages[0].rfind("probe: ", 0), 0u) << messages[0];
}

TEST_F(HostInterpreterTest, CountCheckNamesTheFunctionByItsLength) {
  com_.rhs = 3;
  const int one = 1, two = 2;
  // The length passed is 11, so "XYZ" must not reach the message.
  EXPECT_EQ(checkrhs_("utf8tolatinXYZ", &one, &two, strlen("utf8tolatin")), 0);
  EXPECT_TRUE(vorel_call_failed());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            "utf8tolatin: Wrong number of input arguments: 1 to 2 expected, 3 given.\n");

  // Both limits are inclusive: 2 is still accepted.
  com_.rhs = 2;
  EXPECT_NE(checkrhs_("f", &one, &two, 1), 0);
  com_.lhs = 0;  // no assignment still yields one output
  EXPECT_NE(checklhs_("f", &one, &one, 1), 0);
}

TEST_F(HostInterpreterTest, PublishingNeedsAVariableInTheOutputSlot) {
  com_.lhs = 1;
  // Names position 2, which is still empty after the reset in SetUp.
  intervorel_.lhsvar[0] = 2;
  EXPECT_EQ(putlhsvar_(), 0);
  EXPECT_FALSE(vorel_outputs_published());
  EXPECT_TRUE(vorel_call_failed());

  // Clears the failure left by the refused publication before trying again with a value in place.
  vorel_stack_reset();
  const double value = 1.5;
  ASSERT_EQ(vorel_stack_set_reals(2, 1, 1, &value), 1);
  intervorel_.lhsvar[0] = 2;
  EXPECT_NE(putlhsvar_(), 0);
  EXPECT_TRUE(vorel_outputs_published());
  EXPECT_EQ(vorel_stack_real(2, 0), 1.5);
}

TEST_F(HostInterpreterTest, ReportIsDeliveredWholeWithItsNumber) {
  // The whole message is 7 + 5000 + 2 = 5009 bytes, enough to expose truncation in a small fixed
  // buffer.
  const std::string long_text(5000, 'w');
  Vorelerror(999, "%s: %s.\n", "probe", long_text.c_str());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "probe: " + long_text + ".\n");
  EXPECT_EQ(vorel_call_error_number(), 999);
  // The reset also clears the failure and its number, which lets each test start from a clean
  // call.
  vorel_stack_reset();
  EXPECT_FALSE(vorel_call_failed());
  EXPECT_EQ(vorel_call_error_number(), 0);
}

}  // namespace
