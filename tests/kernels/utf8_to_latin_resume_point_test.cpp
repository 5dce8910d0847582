// Where a text may be cut for utftolatin's kernels: both parts decoded apart give what the whole
// gives, by the tests' model of the rules, on one-fault texts, on text with no ASCII at all
// (where only the state machine from the text's start finds a place), and on random bytes.

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include <hex_dump.h>
#include <latin_reference.h>
#include <marlet_kernels/kernels.h>

#include <one_fault_text.h>

namespace {

// Checks every place from which a cut is asked for in text; false, with one report, at the
// first that is wrong.
bool every_cut_agrees(const std::string &text) {
  const auto *bytes = reinterpret_cast<const uint8_t *>(text.data());
  std::size_t copied_at = 0;
  const std::optional<std::string> whole = reference::utf8_to_latin(text, &copied_at);
  for (std::size_t from = 0; from <= text.size(); ++from) {
    const std::size_t p = marlet_kernels::utf8_to_latin_resume_point(bytes, text.size(), from);
    std::string why;
    if (p < from || p > text.size()) {
      why = "outside the text past from";
    } else if (p != text.size() && p > from + 16) {
      why = "far past from";
    } else {
      const std::optional<std::string> a = reference::utf8_to_latin(text.substr(0, p));
      const std::optional<std::string> b = reference::utf8_to_latin(text.substr(p));
      if (!whole) {
        if (a && b) why = "neither part is copied";
      } else if (!a || !b) {
        why = "a part is copied";
      } else if (*a + *b != *whole) {
        why = "the parts decode to " + hex(*a + *b) + ", not " + hex(*whole);
      }
    }
    if (!why.empty()) {
      ADD_FAILURE() << "cut at " << p << " for " << from << " in " << hex(text) << ": " << why
                    << (whole ? "" : " (the whole is copied at " + std::to_string(copied_at) + ")");
      return false;
    }
  }
  return true;
}

// Blocks of 16 bytes at every fifth alignment: the cut has no vectors, and every cut is checked
// in each text.
TEST(Utf8ToLatinResumePoint, OneFaultTexts) {
  one_fault::for_each_one_fault_text(
      one_fault::utf8_faults(),
      [](const std::string &text, std::size_t, const one_fault::Fault &) {
        return every_cut_agrees(text);
      },
      5, 16);
}

// Runs of leads and continuations that hold no byte after which every decoder waits for a lead,
// with and without a byte that makes the text a copy.
TEST(Utf8ToLatinResumePoint, TextWithoutAscii) {
  const std::vector<std::string> units = {"\xC3",         "\xC3\xC3\xA9", "\xE2\x82",
                                          "\xE2\xC3",     "\xF0\x9F\x98", "\xF8\x88\x80\x80",
                                          "\xFC\x84\x80", "\xC3\xA9",     "\xE9\xE9"};
  for (const std::string &unit : units) {
    for (const std::string &tail : {std::string(), std::string("\xA9"), std::string("\xFF")}) {
      std::string text;
      while (text.size() < 90) text += unit;
      for (const std::size_t at : {std::size_t{0}, std::size_t{41}, text.size()}) {
        std::string with_tail = text;
        with_tail.insert(at, tail);
        if (!every_cut_agrees(with_tail)) return;
      }
    }
  }
}

TEST(Utf8ToLatinResumePoint, RandomBytes) {
  std::mt19937 rng(24);
  // Bytes from 80 up mostly, so that places to cut are rare.
  std::uniform_int_distribution<int> high(0x80, 0xFF), any(1, 0xFF), choose(0, 15);
  for (int round = 0; round < 3000; ++round) {
    std::string text(1 + round % 70, '\0');
    for (char &c : text) c = static_cast<char>(choose(rng) == 0 ? any(rng) : high(rng));
    if (!every_cut_agrees(text)) return;
  }
}

}  // namespace
