// Every way the conversions can run out of memory or meet a failing platform call: each gives
// the documented result and leaves no block of either allocator behind.

#include <gtest/gtest.h>

#include <marlet/marlet.h>

#include <tracked_heap.h>
#include "platform_faults.h"

namespace {

// Breaks one step of a conversion at a time and checks that the caller gets either an unconverted
// copy or null. Each test arms its fault first and converts afterwards. The parameterised tests
// run every platform fault twice, once with the fallback copy working and once with it failing as
// well. The fixture then disarms the platform faults and looks for leftover UTF-16 buffers before
// the heap fixture's own teardown.
class OutOfMemory : public TrackedHeap {
 protected:
  void TearDown() override {
    wincompat_fail_none();
    EXPECT_EQ(wincompat_live_string_count(), 0u) << "a UTF-16 buffer was not released";
    TrackedHeap::TearDown();
  }
};

TEST_F(OutOfMemory, UtfToLatinOutputBlockGivesNull) {
  vorel_heap_fail_nth(1, "utftolatin");
  EXPECT_EQ(utftolatin("caf\xC3\xA9"), nullptr);
  // Shows that the armed fault really fired, so the null has no other cause.
  EXPECT_EQ(vorel_heap_injected_failures() > 0, true);
}

// A9 cannot open a character, so the three letters already converted are given up for a copy of
// the input, and that copy fails.
TEST_F(OutOfMemory, UtfToLatinCopyFallbackGivesNullAndDropsThePartialOutput) {
  vorel_heap_fail_nth(1, "strdup_windows");
  EXPECT_EQ(utftolatin("abc\xA9"), nullptr);
}

TEST_F(OutOfMemory, UtfToLatinSucceedsWhenOnlyAnUnusedCopyWouldFail) {
  vorel_heap_fail_nth(1, "strdup_windows");
  host_string result(utftolatin("caf\xC3\xA9"));
  ASSERT_NE(result, nullptr);
  EXPECT_STREQ(result.get(), "caf\xE9");
}

TEST_F(OutOfMemory, LatinToUtfCopyOfValidTextGivesNull) {
  vorel_heap_fail_nth(1, "strdup_windows");
  EXPECT_EQ(latintoutf("already UTF-8 \xC3\xA9"), nullptr);
}

// A failure on the way hands back the text unconverted; if even that copy fails, null.
struct platform_failure {
  const char *what;
  // A plain function pointer, so the lambdas in the table must capture nothing.
  void (*arm)();
};

void PrintTo(const platform_failure &f, std::ostream *out) {
  *out << f.what;
}

class LatinToUtfFallback : public OutOfMemory,
                           public ::testing::WithParamInterface<platform_failure> {};

// A lone E9 is not valid UTF-8, so the decoding path runs. Success would give C3 A9, so an
// unchanged E9 proves the fallback.
TEST_P(LatinToUtfFallback, GivesAnUnconvertedCopy) {
  GetParam().arm();
  host_string result(latintoutf("caf\xE9"));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(hex(result.get()), hex("caf\xE9"));
}

TEST_P(LatinToUtfFallback, GivesNullWhenTheCopyFailsToo) {
  GetParam().arm();
  // In the output_block case a heap fault is already armed, and both must hold for the result to
  // be null.
  vorel_heap_fail_file("strdup_windows");
  EXPECT_EQ(latintoutf("caf\xE9"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    EachFailure, LatinToUtfFallback,
    ::testing::Values(
        platform_failure{"utf16_buffer", [] { wincompat_fail_string_alloc(1); }},
        platform_failure{"size_query_of_decode", [] { wincompat_fail_multibyte_to_wide(1); }},
        platform_failure{"decode", [] { wincompat_fail_multibyte_to_wide(2); }},
        platform_failure{"size_query_of_encode", [] { wincompat_fail_wide_to_multibyte(1); }},
        platform_failure{"encode", [] { wincompat_fail_wide_to_multibyte(2); }},
        platform_failure{"output_block", [] { vorel_heap_fail_nth(1, "latintoutf"); }}),
    [](const auto &test_param) { return std::string(test_param.param.what); });

}  // namespace
