// The plug-in's entry: which command and name each function index reaches, the API context,
// and the input count in com_.

#include <dlfcn.h>
#include <limits.h>
#include <string.h>

#include <string>

#include <vorel/heap_diagnostics.h>
#include <vorel/variable_stack.h>

#include "bridge_fixture.h"
#include "heap_faults.h"

namespace bridge_test {
namespace {

using EntryTest = BridgeTest;

struct index_case {
  int index;
  const char *name;
  const char *input;
  const char *converted;
};

// The conversion tells which command ran; the report on a numeric argument tells which name it
// was handed; the context tells what the entry stored.
TEST_F(EntryTest, EachIndexRunsItsCommandUnderItsName) {
  const index_case cases[] = {
      {kUtf8ToLatin, "utf8tolatin", "caf\xC3\xA9", "caf\xE9"},
      {kLatinToUtf8, "latintoutf8", "caf\xE9", "caf\xC3\xA9"},
  };
  for (const index_case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convert(c.index, {1, 1, {c.input}}), 0);
    EXPECT_EQ(output(), (string_matrix{1, 1, {c.converted}}));
    EXPECT_TRUE(messages.empty()) << messages.front();
    ASSERT_NE(pvApiCtx, nullptr);
    ASSERT_NE(pvApiCtx->name, nullptr);
    EXPECT_STREQ(pvApiCtx->name, c.name);

    // The context keeps the plug-in's own constant, not a copy.
    Dl_info info{};
    ASSERT_NE(dladdr(pvApiCtx->name, &info), 0);
    EXPECT_NE(strstr(info.dli_fname, "libmarletbridge"), nullptr) << info.dli_fname;

    new_call();
    put_reals(1, 1, 1, {3.5});
    EXPECT_EQ(call(c.index, 1), 0);
    EXPECT_EQ(messages,
              std::vector<std::string>{std::string(c.name) +
                                       ": Wrong type for input argument #1: String expected.\n"});
  }
}

TEST_F(EntryTest, MissingContextIsMadeOnceAndThenRenamed) {
  drop_api_context();
  new_call();
  put_strings(1, {1, 1, {"x"}});
  call(kUtf8ToLatin, 1);
  ASSERT_NE(pvApiCtx, nullptr);
  api_context *const first = pvApiCtx;
  EXPECT_EQ(vorel_heap_live_blocks(), 1u);  // the context, which stays with the host
  EXPECT_STREQ(first->name, "utf8tolatin");

  // Any request of the entry's own would now fail and stop the call.
  vorel_stack_reset();
  put_strings(1, {1, 1, {"x"}});
  const unsigned long injected = vorel_heap_injected_failures();
  vorel_heap_fail_file("marletbridge");
  call(kLatinToUtf8, 1);
  vorel_heap_fail_none();
  EXPECT_EQ(vorel_heap_injected_failures(), injected);
  EXPECT_EQ(pvApiCtx, first);
  EXPECT_STREQ(pvApiCtx->name, "latintoutf8");
  EXPECT_EQ(vorel_heap_live_blocks(), 1u);
  EXPECT_TRUE(vorel_outputs_published());
}

TEST_F(EntryTest, NegativeInputCountIsClampedToZero) {
  put_strings(1, {1, 1, {"x"}});
  EXPECT_EQ(call(kUtf8ToLatin, -1), 0);
  EXPECT_EQ(com_.rhs, 0);
  // Zero inputs then fail the command's count check.
  EXPECT_TRUE(vorel_call_failed());
  EXPECT_FALSE(vorel_outputs_published());
}

// The table has two rows: an index outside them, whatever the host stored, runs no command,
// asks nothing of the heap and reports nothing.
TEST_F(EntryTest, IndexOutsideTheTableDoesNothing) {
  drop_api_context();
  for (int index : {0, 3, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(index);
    new_call();
    put_strings(1, {1, 1, {"x"}});
    const unsigned long requests = vorel_heap_requests();
    EXPECT_EQ(call(index, -2), 0);
    EXPECT_EQ(com_.rhs, 0);
    EXPECT_EQ(vorel_heap_requests(), requests);
    EXPECT_EQ(pvApiCtx, nullptr);
    EXPECT_FALSE(vorel_call_failed());
    EXPECT_FALSE(vorel_outputs_published());
    EXPECT_TRUE(messages.empty());
  }
}

// Chosen behaviour: without a context to name the function in, the command is not run, and the
// user is told why nothing came back.
TEST_F(EntryTest, ContextThatCannotBeMadeIsReportedAndSkipsTheCommand) {
  const index_case cases[] = {
      {kUtf8ToLatin, "utf8tolatin", "caf\xC3\xA9", nullptr},
      {kLatinToUtf8, "latintoutf8", "caf\xE9", nullptr},
  };
  for (const index_case &c : cases) {
    SCOPED_TRACE(c.name);
    drop_api_context();
    new_call();
    put_strings(1, {1, 1, {c.input}});
    const unsigned long injected = vorel_heap_injected_failures();
    const unsigned long requests = vorel_heap_requests();
    vorel_heap_fail_nth(1, "marletbridge");
    EXPECT_EQ(call(c.index, 1), 0);
    vorel_heap_fail_none();
    EXPECT_EQ(vorel_heap_injected_failures(), injected + 1);
    EXPECT_EQ(vorel_heap_requests(), requests + 1) << "the command ran";
    EXPECT_EQ(pvApiCtx, nullptr);
    EXPECT_EQ(messages, std::vector<std::string>{std::string(c.name) + ": No more memory.\n"});
    EXPECT_EQ(vorel_call_error_number(), 999);
    EXPECT_FALSE(vorel_outputs_published());
    EXPECT_EQ(intervorel_.lhsvar[0], 0);
    EXPECT_EQ(vorel_heap_live_blocks(), 0u);
  }
}

}  // namespace
}  // namespace bridge_test
