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

enum class Outcome { no_memory, conversion_error };

struct FaultCase {
  const char *label;
  int index;
  const char *filter;  // the requests that are counted and failed
  StringMatrix input;
  Outcome expected;
  unsigned long failures;      // requests that match the filter in a complete call
  unsigned long fallback = 0;  // requests a failure adds: the copy latintoutf falls back to
};

const StringMatrix mixed_utf8{2, 3, {"caf\xC3\xA9", "", "x", "\xC3\xBF", "\xE2\x82\xAC", "ab"}};
const StringMatrix latin_text{1, 3, {"d\xE9j\xE0", "\xFF", "\x80x"}};

const FaultCase cases_table[] = {
    // lengths, input array, one copy per element, result array
    {"utf8tolatin's own blocks", utf8tolatin_index, "vorel_utftolatin", mixed_utf8,
     Outcome::no_memory, 9},
    {"latintoutf8's own blocks", latintoutf8_index, "vorel_latintoutf", latin_text,
     Outcome::no_memory, 6},
    {"the three arrays of an empty matrix",
     utf8tolatin_index,
     "vorel_utftolatin",
     {0, 3, {}},
     Outcome::no_memory,
     3},
    // one result block per element
    {"utftolatin's result", utf8tolatin_index, "utftolatin", mixed_utf8, Outcome::conversion_error,
     6},
    // text that cannot be UTF-8 comes back as a copy
    {"utftolatin's copy",
     utf8tolatin_index,
     "strdup_windows",
     {1, 2, {"\x80x", "a\xFF"}},
     Outcome::conversion_error,
     2},
    // valid UTF-8 comes back as a copy
    {"latintoutf's copy",
     latintoutf8_index,
     "strdup_windows",
     {2, 1, {"abc", "\xC3\xA9"}},
     Outcome::conversion_error,
     2},
    // without its result block latintoutf hands back the text unchanged, which is no conversion
    {"latintoutf's result", latintoutf8_index, "latintoutf", latin_text, Outcome::conversion_error,
     3, 1},
};

void PrintTo(const FaultCase &c, std::ostream *out) {
  *out << c.label;
}

class FaultInjectionTest : public BridgeTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(FaultInjectionTest, EachFailedRequestIsHandled) {
  const FaultCase &c = GetParam();
  const char *const name = c.index == utf8tolatin_index ? "utf8tolatin" : "latintoutf8";
  const std::string message =
      std::string(name) +
      (c.expected == Outcome::no_memory ? ": No more memory.\n" : ": conversion error.\n");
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

INSTANTIATE_TEST_SUITE_P(Requests, FaultInjectionTest, testing::ValuesIn(cases_table),
                         [](const testing::TestParamInfo<FaultCase> &param_info) {
                           std::string label;
                           for (const char *p = param_info.param.label; *p != '\0'; ++p) {
                             label += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return label;
                         });

// latintoutf falls back to a copy of its input when a platform call fails as well as when memory
// runs out (a result past the platform's int sizes ends the same way). Latin text among UTF-8,
// which makes no platform call.
struct PlatformFaultCase {
  const char *label;
  void (*fail_nth)(unsigned long nth) noexcept;
  unsigned long calls;  // in a complete call: per Latin element, times three
};

const PlatformFaultCase platform_cases_table[] = {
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
  const StringMatrix input{2, 2, {"d\xE9j\xE0", "caf\xC3\xA9", "\xFF", "\x80x"}};
  const StringMatrix converted{2,
                               2,
                               {"d\xC3\xA9j\xC3\xA0", "caf\xC3\xA9", "\xC3\xBF",
                                "\xE2\x82\xAC"
                                "x"}};
  const unsigned long live_strings = wincompat_live_string_count();
  for (const PlatformFaultCase &c : platform_cases_table) {
    for (unsigned long n = 1; n <= c.calls + 1; ++n) {
      SCOPED_TRACE(testing::Message() << c.label << ", call " << n);
      new_call();
      put_strings(1, input);
      c.fail_nth(n);
      EXPECT_EQ(call(latintoutf8_index, 1), 0);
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
