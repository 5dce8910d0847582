// One line through each conversion: the result, and which text counts as lost and where.

#include <gtest/gtest.h>

#include <string>

#include <hex_dump.h>
#include <latin_reference.h>
#include <one_fault_text.h>
#include <vorel/heap_diagnostics.h>

#include "heap_faults.h"
#include "line_conversion_names.h"

namespace marletconv_test {
namespace {

// Checks convert_line on one line at a time, in both directions, for the converted bytes and for
// the kind and place of the loss it tells. The tests pass their text through convert, which
// supplies the writable byte past the content and copies the result out, so that cases compare
// plain strings. Tables pin chosen inputs for each direction, and a sweep of texts holding one
// fault compares --to-latin's rules with a separate reference model. The last test makes heap
// requests fail, and its fixture clears those faults so that they cannot reach later tests.
struct Converted {
  Conversion status = Conversion::out_of_memory;
  bool ok = false;  // done
  std::string text;
  Loss loss;
};

// Takes the line by value because the conversion may write into it. The length passed is size() -
// 1, which leaves the pushed LF outside the content. When the status is not done, text stays empty
// and only status and loss tell what happened.
Converted convert(Direction direction, std::string line) {
  Converted c;
  line.push_back('\n');  // the byte past the content, which the conversion may overwrite
  ConvertedLine result;
  c.status = convert_line(direction, line.data(), line.size() - 1, result, c.loss);
  c.ok = c.status == Conversion::done;
  if (c.ok) c.text.assign(result.data(), result.size());
  return c;
}

// Loss bytes count from 1: in "prix 5 " and a euro, seven bytes come before the euro, so the loss
// is at 8. An earlier loss hides a later zero byte, but a copy replaces an earlier drop: C3 41 A9
// is told at 3, not 1. U+0152 keeps its low eight bits, 52, which is "R"; U+0100 keeps 00, which
// ends the result. Inputs with a zero byte give their length, since a plain literal would stop
// there.
TEST(LineConversion, ToLatinResultAndFirstLoss) {
  const struct {
    const char *name;
    std::string in, out;
    LossKind kind;
    std::size_t byte;
    char32_t code_point;
  } cases[] = {
      {"empty", "", "", LossKind::none, 0, 0},
      {"ASCII", "plain text\r", "plain text\r", LossKind::none, 0, 0},
      {"Latin-1 characters", "caf\xC3\xA9 \xC2\x80\xC3\xBF", "caf\xE9 \x80\xFF", LossKind::none, 0,
       0},
      {"U+0152 keeps its low bits", "\xC5\x92uvre \xE2\x82\xAC", "Ruvre ", LossKind::beyond_latin1,
       1, 0x152},
      {"euro dropped", "prix 5 \xE2\x82\xAC", "prix 5 ", LossKind::beyond_latin1, 8, 0x20AC},
      {"four-byte dropped", "a\xF0\x9F\x98\x80!", "a!", LossKind::beyond_latin1, 2, 0x1F600},
      {"U+0100 ends the string", "x\xC4\x80yz", "x", LossKind::beyond_latin1, 2, 0x100},
      {"overlong", "\xC0\x80q", "q", LossKind::malformed, 1, 0},
      {"cut-short two-byte at the end", "ab\xC3", "ab", LossKind::malformed, 3, 0},
      {"Latin byte read as a lead",
       "ab\xE9"
       "cd",
       "abd", LossKind::malformed, 3, 0},
      {"surrogate form", "\xED\xA0\x80z", "z", LossKind::malformed, 1, 0},
      {"five-byte form",
       "\xF8\x88\x80\x80\x80"
       "A",
       "A", LossKind::malformed, 1, 0},
      // A byte that cannot begin a character: the line comes back as it was, unconverted, even
      // after a sequence that was dropped before it.
      {"copied", "x\xA9y", "x\xA9y", LossKind::unconverted, 2, 0},
      {"copied after a drop", "\xC3\x41\xA9", "\xC3\x41\xA9", LossKind::unconverted, 3, 0},
      {"copied, UTF-8 kept", "\xC3\xA9\xA9", "\xC3\xA9\xA9", LossKind::unconverted, 3, 0},
      {"copied: a lead takes the lead that breaks it", "\xC3\xC3\xA9", "\xC3\xC3\xA9",
       LossKind::unconverted, 3, 0},
      {"copied after a three-byte character", "\xE2\x82\xAC\xAC", "\xE2\x82\xAC\xAC",
       LossKind::unconverted, 4, 0},
      {"copied after a five-byte form", "\xF8\x88\x80\x80\x80\x80", "\xF8\x88\x80\x80\x80\x80",
       LossKind::unconverted, 6, 0},
      {"copied at FE", "ok\xFE", "ok\xFE", LossKind::unconverted, 3, 0},
      {"copied at FF", "\xFF", "\xFF", LossKind::unconverted, 1, 0},
      {"zero byte", std::string("ab\0\xC3\xA9", 5), "ab", LossKind::zero_byte, 3, 0},
      {"zero byte after a loss", std::string("\xE2\x82\xAC\0z", 5), "", LossKind::beyond_latin1, 1,
       0x20AC},
      {"zero byte after a copy", std::string("\xA9\0z", 3), "\xA9", LossKind::unconverted, 1, 0},
  };
  for (const auto &c : cases) {
    const Converted got = convert(Direction::to_latin, c.in);
    ASSERT_TRUE(got.ok) << c.name;
    EXPECT_EQ(hex(got.text), hex(c.out)) << c.name;
    EXPECT_EQ(got.loss.kind, c.kind) << c.name;
    EXPECT_EQ(got.loss.byte, c.byte) << c.name;
    // The table's 0 for the other kinds is only a filler, so the code point is compared for this
    // kind alone.
    if (c.kind == LossKind::beyond_latin1) {
      EXPECT_EQ(got.loss.code_point, c.code_point) << c.name;
    }
    if (c.kind == LossKind::unconverted) {
      // c.byte counts from 1, hence the index less one. The cast keeps bytes such as FE from
      // turning negative where char is signed.
      EXPECT_EQ(got.loss.unstartable, static_cast<unsigned char>(c.in[c.byte - 1])) << c.name;
    }
  }
}

// Bytes 80 and 8C must come out as U+20AC and U+0152, their Windows-1252 meanings, while text that
// is already UTF-8 comes back unchanged. For E9 00 E9 only the first character is converted, and
// the loss is at byte 2, the zero itself.
TEST(LineConversion, ToUtf8LosesOnlyAtAZeroByte) {
  const struct {
    std::string in, out;
    LossKind kind;
    std::size_t byte;
  } cases[] = {
      {"caf\xE9\r", "caf\xC3\xA9\r", LossKind::none, 0},
      {"\x80\x8C", "\xE2\x82\xAC\xC5\x92", LossKind::none, 0},
      {"d\xC3\xA9j\xC3\xA0", "d\xC3\xA9j\xC3\xA0", LossKind::none, 0},  // already UTF-8
      {"", "", LossKind::none, 0},
      {std::string("\xE9\0\xE9", 3), "\xC3\xA9", LossKind::zero_byte, 2},
      {std::string("\0", 1), "", LossKind::zero_byte, 1},
  };
  for (const auto &c : cases) {
    const Converted got = convert(Direction::to_utf8, c.in);
    ASSERT_TRUE(got.ok) << hex(c.in);
    EXPECT_EQ(hex(got.text), hex(c.out)) << hex(c.in);
    EXPECT_EQ(got.loss.kind, c.kind) << hex(c.in);
    EXPECT_EQ(got.loss.byte, c.byte) << hex(c.in);
  }
}

// Lossless means: valid UTF-8 of characters U+0001 to U+00FF only (leads C2 and C3). A line that
// utftolatin hands back as a copy is left unconverted, which the model tells apart.
bool loses_text(const std::string &text) {
  // Tested on its own because a zero byte is valid UTF-8 and would pass both checks below.
  if (text.find('\0') != std::string::npos) return true;
  if (!reference::valid_utf8(text)) return true;
  // Once the text is known to be valid, continuation bytes stop at BF and C3 leads up to U+00FF,
  // so a byte of C4 or more can only lead a character beyond Latin-1. Without the cast a signed
  // char would never reach C4.
  for (const char ch : text)
    if (static_cast<unsigned char>(ch) >= 0xC4) return true;
  return false;
}

TEST(LineConversion, ToLatinLossAgreesWithTheModelOnOneFaultTexts) {
  one_fault::for_each_one_fault_text(
      one_fault::utf8_faults(),
      [](const std::string &text, size_t, const one_fault::Fault &fault) {
        const Converted got = convert(Direction::to_latin, text);
        std::size_t copied_at = text.size();
        // An empty model means that the line is copied, and copied_at is then the index, from 0,
        // of the byte that caused it.
        const std::optional<std::string> model = reference::utf8_to_latin(text, &copied_at);
        // The result ends at the first zero byte the model wrote, such as the one from U+0100;
        // with none, find gives npos and substr keeps everything. A copy must equal the whole
        // input.
        const std::string want = model ? model->substr(0, model->find('\0')) : text;
        const bool lossy = model && loses_text(text);
        // For "x\xA9y" the model's index is 1 and the loss must say byte 2, naming A9 as the byte
        // that cannot begin a character.
        const bool wrong_copy =
            !model && (got.loss.kind != LossKind::unconverted || got.loss.byte != copied_at + 1 ||
                       got.loss.unstartable != static_cast<unsigned char>(text[copied_at]));
        // Where the model converts, a loss must be told exactly when loses_text finds one, and it
        // may not be called unconverted.
        if (!got.ok || got.text != want || wrong_copy ||
            (model && (got.loss.kind != LossKind::none) != lossy) ||
            (model && got.loss.kind == LossKind::unconverted)) {
          ADD_FAILURE() << fault.name << " in " << hex(text) << ": gave " << hex(got.text)
                        << " with loss kind " << static_cast<int>(got.loss.kind) << " at byte "
                        << got.loss.byte << ", want " << hex(want)
                        << (!model  ? " unconverted at byte " + std::to_string(copied_at + 1)
                            : lossy ? " lossy"
                                    : " lossless");
          return false;
        }
        return true;
      },
      7);
}

class LineOutOfMemory : public ::testing::Test {
 protected:
  // Also runs when an ASSERT leaves the test early with faults still set.
  void TearDown() override { vorel_heap_fail_none(); }
};

TEST_F(LineOutOfMemory, FailsRatherThanPassingTheLineOnUnconverted) {
  // The lone E9 keeps the line from being valid UTF-8, so latintoutf cannot simply return it as
  // already converted.
  const std::string line = "caf\xE9 \xC3\xA9";
  const struct {
    Direction direction;
    const char *failing;    // every request from this file fails
    const char *also_once;  // and the next one from this file
  } cases[] = {
      {Direction::to_latin, "utftolatin", nullptr},
      // latintoutf then hands back a copy of its input, which must not pass for a conversion.
      {Direction::to_utf8, "latintoutf", nullptr},
      {Direction::to_utf8, "latintoutf", "strdup_windows"},
  };
  for (const auto &c : cases) {
    // The same line must convert with no fault set, so that the failure below can only come from
    // the injected one.
    ASSERT_TRUE(convert(c.direction, line).ok);
    vorel_heap_fail_file(c.failing);
    if (c.also_once != nullptr) vorel_heap_fail_nth(1, c.also_once);
    const Converted got = convert(c.direction, line);
    // Cleared inside the loop because the next case starts with a conversion that must succeed.
    vorel_heap_fail_none();
    // Compares the status rather than ok, which would be false for any other failure too.
    EXPECT_EQ(got.status, Conversion::out_of_memory) << c.failing << " gave " << hex(got.text);
  }
}

}  // namespace
}  // namespace marletconv_test
