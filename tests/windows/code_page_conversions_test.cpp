// Both conversions of marlet.dll against the tests' reference model under the active code page
// that this process was started with (CTest runs it once for each of the ten, through Wine's
// LC_ALL): latintoutf through the system's own KERNEL32 and OLEAUT32.

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <hex_dump.h>
#include <latin_reference.h>
#include <marlet/marlet.h>
#include <one_fault_text.h>
#include <vorel/heap.h>

#include <conversion_inputs.h>
#include <windows_pages.h>

namespace {

// The page that CTest's locale should have made active.
unsigned expected_page() {
  const char *page = std::getenv("MARLET_EXPECTED_CODE_PAGE");
  return page != nullptr ? static_cast<unsigned>(std::atoi(page)) : 0;
}

class CodePageConversions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(expected_page(), 0u) << "MARLET_EXPECTED_CODE_PAGE names the page under test";
    ASSERT_EQ(GetACP(), expected_page()) << "the locale did not make the page active";
    table_ = reference::windows_high_bytes(expected_page());
    ASSERT_NE(table_, nullptr) << "no whole table for " << expected_page();
  }

  // Checks both conversions of in; false on the first disagreement, so a sweep stops there.
  bool agrees(const std::string &in) {
    const std::string want = reference::latin_to_utf8(in, table_->units);
    char *got = latintoutf(in.c_str());
    const bool same = got != nullptr && std::string(got) == want;
    EXPECT_TRUE(same) << "latintoutf(" << hex(in) << ") under " << expected_page() << " gave "
                      << (got != nullptr ? hex(got) : std::string("null")) << ", expected "
                      << hex(want);
    VOREL_FREE(got);
    if (!same) return false;

    const std::optional<std::string> latin = reference::utf8_to_latin(in);
    const std::string latin_want = (latin ? *latin : in).c_str();  // a C string ends at a zero
    char *latin_got = utftolatin(in.c_str());
    const bool latin_same = latin_got != nullptr && std::string(latin_got) == latin_want;
    EXPECT_TRUE(latin_same) << "utftolatin(" << hex(in) << ") gave "
                            << (latin_got != nullptr ? hex(latin_got) : std::string("null"))
                            << ", expected " << hex(latin_want);
    VOREL_FREE(latin_got);
    return latin_same;
  }

  const reference::page_high_bytes *table_ = nullptr;
};

TEST_F(CodePageConversions, EveryShortString) {
  for (const std::string &in : exhaustive_short_inputs()) {
    if (!agrees(in)) return;
  }
}

TEST_F(CodePageConversions, StressTestFileAndRandomText) {
  const std::vector<std::string> lines = stress_test_lines();
  ASSERT_FALSE(lines.empty());
  for (const std::string &in : lines) {
    if (!agrees(in)) return;
  }
  for (const std::string &in : random_inputs(3000, 300, expected_page())) {
    if (!agrees(in)) return;
  }
}

// Valid text with one fault at every byte of two blocks: every high byte of the page reaches the
// decoder inside long text, beside UTF-8 that one fault made invalid.
TEST_F(CodePageConversions, TextWithOneFault) {
  one_fault::for_each_one_fault_text(
      one_fault::utf8_faults(),
      [&](const std::string &text, size_t, const one_fault::fault &) { return agrees(text); },
      /*alignment_step=*/7);
}

TEST_F(CodePageConversions, EmptyAndNull) {
  EXPECT_TRUE(agrees(""));
  EXPECT_EQ(latintoutf(nullptr), nullptr);
  EXPECT_EQ(utftolatin(nullptr), nullptr);
}

}  // namespace
