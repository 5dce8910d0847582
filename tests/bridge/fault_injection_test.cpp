// Every block a call asks for, failed in turn: in the command itself and inside marlet's
// conversions; and every platform call inside latintoutf. Each failure is reported (where
// latintoutf falls back to a copy, as the conversion error it is) and leaves no block behind.

#include <ctype.h>

#include <ostream>
#include <string>

#include <vorel/heap_diagnostics.h>
#include <vorel/variable_stack.h>

#include "bridge_fixture.h"
#include "heap_faults.h"
#include "platform_faults.h"

namespace bridge_test {
namespace {

enum class outcome { no_memory, conversion_error };

struct fault_case {
  const char *label;
  int index;
  const char *filter;  // the requests that are counted and failed
  string_matrix input;
  outcome expected;
  unsigned long failures;      // requests that match the filter in a complete call
  unsigned long fallback = 0;  // requests a failure adds: the copy latintoutf falls back to
};

const string_matrix kMixedUtf8{2, 3, {"caf\xC3\xA9", "", "x", "\xC3\xBF", "\xE2\x82\xAC", "ab"}};
const string_matrix kLatin{1, 3, {"d\xE9j\xE0", "\xFF", "\x80x"}};

const fault_case kCases[] = {
    // lengths, input array, one copy per element, result array
    {"utf8tolatin's own blocks", kUtf8ToLatin, "vorel_utftolatin", kMixedUtf8, outcome::no_memory,
     9},
    {"latintoutf8's own blocks", kLatinToUtf8, "vorel_latintoutf", kLatin, outcome::no_memory, 6},
    {"the three arrays of an empty matrix",
     kUtf8ToLatin,
     "vorel_utftolatin",
     {0, 3, {}},
     outcome::no_memory,
     3},
    // one result block per element
    {"utftolatin's result", kUtf8ToLatin, "utftolatin", kMixedUtf8, outcome::conversion_error, 6},
    // text that cannot be UTF-8 comes back as a copy
    {"utftolatin's copy",
     kUtf8ToLatin,
     "strdup_windows",
     {1, 2, {"\x80x", "a\xFF"}},
     outcome::conversion_error,
     2},
    // valid UTF-8 comes back as a copy
    {"latintoutf's copy",
     kLatinToUtf8,
     "strdup_windows",
     {2, 1, {"abc", "\xC3\xA9"}},
     outcome::conversion_error,
     2},
    // without its result block latintoutf hands back the text unchanged, which is no conversion
    {"latintoutf's result", kLatinToUtf8, "latintoutf", kLatin, outcome::conversion_error, 3, 1},
};

void PrintTo(const fault_case &c, std::ostream *out) {
  *out << c.label;
}

class FaultInjectionTest : public BridgeTest, public testing::WithParamInterface<fault_case> {};

TEST_P(FaultInjectionTest, EachFailedRequestIsHandled) {
  const fault_case &c = GetParam();
  const char *const name = c.index == kUtf8ToLatin ? "utf8tolatin" : "latintoutf8";
  const std::string message =
      std::string(name) +
      (c.expected == outcome::no_memory ? ": No more memory.\n" : ": conversion error.\n");
  unsigned long previous_requests = 0;
  unsigned long failed = 0;
  for (unsigned long n = 1; n <= 100; ++n) {
    SCOPED_TRACE(testing::Message() << "request " << n);
    new_call();
    put_strings(1, c.input);
    const unsigned long injected = vorel_heap_injected_failures();
    const unsigned long requests = vorel_heap_requests();
    vorel_heap_fail_nth(n, c.filter);
    EXPECT_EQ(call(c.index, 1), 0);
    vorel_heap_fail_none();
    const unsigned long made = vorel_heap_requests() - requests;
    EXPECT_EQ(vorel_heap_report_leaks(stderr), 0u);

    if (vorel_heap_injected_failures() == injected) {
      // Past the last matching request: the call is complete.
      EXPECT_TRUE(messages.empty()) << messages.front();
      EXPECT_TRUE(vorel_outputs_published());
      EXPECT_GE(made + c.fallback, previous_requests);
      break;
    }
    ++failed;
    EXPECT_EQ(messages, std::vector<std::string>{message});
    EXPECT_EQ(vorel_call_error_number(), 999);
    EXPECT_FALSE(vorel_outputs_published());
    EXPECT_EQ(intervorel_.lhsvar[0], 0);
    // Work stops at the failure: each later failure point lets more requests through.
    EXPECT_GT(made, previous_requests);
    previous_requests = made;
  }
  EXPECT_EQ(failed, c.failures);
}

INSTANTIATE_TEST_SUITE_P(Requests, FaultInjectionTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<fault_case> &param_info) {
                           std::string label;
                           for (const char *p = param_info.param.label; *p != '\0'; ++p) {
                             label += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return label;
                         });

// latintoutf falls back to a copy of its input when a platform call fails as well as when memory
// runs out (a result past the platform's int sizes ends the same way). Latin text among UTF-8,
// which makes no platform call.
struct platform_fault_case {
  const char *label;
  void (*fail_nth)(unsigned long nth) noexcept;
  unsigned long calls;  // in a complete call: per Latin element, times three
};

const platform_fault_case kPlatformCases[] = {
    {"the UTF-16 buffer", wincompat_fail_string_alloc, 3},
    {"decoding, size query included", wincompat_fail_multibyte_to_wide, 6},
    {"encoding, size query included", wincompat_fail_wide_to_multibyte, 6},
};

class PlatformFaultTest : public BridgeTest {
 protected:
  void TearDown() override {
    wincompat_fail_none();
    BridgeTest::TearDown();
  }
};

TEST_F(PlatformFaultTest, LatintoutfsFallbackCopyIsAConversionError) {
  const string_matrix input{2, 2, {"d\xE9j\xE0", "caf\xC3\xA9", "\xFF", "\x80x"}};
  const string_matrix converted{2,
                                2,
                                {"d\xC3\xA9j\xC3\xA0", "caf\xC3\xA9", "\xC3\xBF",
                                 "\xE2\x82\xAC"
                                 "x"}};
  const unsigned long live_strings = wincompat_live_string_count();
  for (const platform_fault_case &c : kPlatformCases) {
    for (unsigned long n = 1; n <= c.calls + 1; ++n) {
      SCOPED_TRACE(testing::Message() << c.label << ", call " << n);
      new_call();
      put_strings(1, input);
      c.fail_nth(n);
      EXPECT_EQ(call(kLatinToUtf8, 1), 0);
      wincompat_fail_none();
      EXPECT_EQ(vorel_heap_report_leaks(stderr), 0u);
      EXPECT_EQ(wincompat_live_string_count(), live_strings);
      if (n > c.calls) {
        // No call failed: everything converted.
        EXPECT_TRUE(messages.empty()) << messages.front();
        ASSERT_TRUE(vorel_outputs_published());
        EXPECT_EQ(output(), converted);
        continue;
      }
      EXPECT_EQ(messages, std::vector<std::string>{"latintoutf8: conversion error.\n"});
      EXPECT_EQ(vorel_call_error_number(), 999);
      EXPECT_FALSE(vorel_outputs_published());
      EXPECT_EQ(intervorel_.lhsvar[0], 0);
    }
  }
}

}  // namespace
}  // namespace bridge_test
