// How strings and numbers are shown: bytes that are not printable UTF-8 come out as \xHH, so
// that a Latin result reads well in a UTF-8 terminal and nothing can disturb it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "display.h"
#include "error.h"
#include "interrupt.h"

namespace {

struct Escaped {
  std::string bytes;
  const char *shown;
};

TEST(VorelDisplay, EscapesWhatIsNotPrintableUtf8) {
  const Escaped cases[] = {
      {"plain ASCII ~!", "plain ASCII ~!"},
      {"", ""},
      {"tab\there", "tab\\x09here"},
      {"cr\r lf\n", "cr\\x0D lf\\x0A"},
      {"\x7F", "\\x7F"},
      {"back\\slash", "back\\\\slash"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},    // été, well-formed
      {"\xE9t\xE9", "\\xE9t\\xE9"},                  // été in Latin
      {"\xE2\x82\xAC 100", "\xE2\x82\xAC 100"},      // €
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},      // U+1F600
      {"\xC2\x85", "\\xC2\\x85"},                    // C1 control NEL
      {"\xC2\xA0", "\xC2\xA0"},                      // no-break space shows
      {"\xE2\x80\xAE", "\\xE2\\x80\\xAE"},           // right-to-left override
      {"\xE2\x80\xA8", "\\xE2\\x80\\xA8"},           // line separator
      {"\xEF\xBB\xBF", "\\xEF\\xBB\\xBF"},           // byte-order mark
      {"\xEF\xBF\xBF", "\\xEF\\xBF\\xBF"},           // noncharacter U+FFFF
      {"\xC0\x80", "\\xC0\\x80"},                    // overlong NUL
      {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},           // overlong slash
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
      {"\xC3", "\\xC3"},                             // cut short at the end
      {"\xE2\x82x", "\\xE2\\x82x"},                  // cut short by ASCII
      {"\xC3\xC3\xA9", "\\xC3\xC3\xA9"},             // a lead byte, then é
      {"\x80\xBF\xFE\xFF", "\\x80\\xBF\\xFE\\xFF"},
  };
  for (const Escaped &c : cases) EXPECT_EQ(vorel::escape_bytes(c.bytes), c.shown) << c.shown;
}

TEST(VorelDisplay, EveryByteAloneIsShownPrintable) {
  for (int byte = 1; byte < 256; ++byte) {
    const std::string shown = vorel::escape_bytes(std::string(1, static_cast<char>(byte)));
    const bool plain = byte >= 0x20 && byte < 0x7F && byte != '\\';
    EXPECT_EQ(shown.size(), plain ? 1u : (byte == '\\' ? 2u : 4u)) << byte;
    for (unsigned char c : shown) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << byte;
  }
}

TEST(VorelDisplay, QuotesDoubleInnerQuotes) {
  EXPECT_EQ(vorel::quote_string("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(vorel::quote_string("it's\xE9"), "\"it's\\xE9\"");
}

TEST(VorelDisplay, RealsAreCompactAndExact) {
  const struct {
    double value;
    const char *shown;
  } cases[] = {
      {3, "3"},
      {-2, "-2"},
      {0.1, "0.1"},
      {1.0 / 3, "0.3333333333333333"},
      {1e20, "1e+20"},
      {100000, "100000"},
      {-999999999999999, "-999999999999999"},
      {1e15, "1e+15"},
      {123456789, "123456789"},
      {1.5e-7, "1.5e-07"},
      {-0.0, "0"},
      {std::numeric_limits<double>::infinity(), "Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
      {std::nan(""), "NaN"},
  };
  for (const auto &c : cases) EXPECT_EQ(vorel::format_real(c.value), c.shown) << c.shown;
}

TEST(VorelDisplay, MatricesAlignByShownWidth) {
  // Latin bytes take four columns each when shown, UTF-8 characters one.
  const vorel::Value strings =
      vorel::Value::strings(2, 2, {"\xE9t\xE9", "ab", "\xC3\xA9t\xC3\xA9", "d"});
  EXPECT_EQ(vorel::format_named("s", strings),
            "s  =\n"
            "  \"\\xE9t\\xE9\"  \"été\"\n"
            "  \"ab\"         \"d\"\n");
  const vorel::Value reals = vorel::Value::reals(2, 2, {1, -10, 2.5, 300});
  EXPECT_EQ(vorel::format_body(reals), "    1  2.5\n  -10  300\n");
  EXPECT_EQ(vorel::format_body(vorel::Value()), "  []\n");
  EXPECT_EQ(vorel::format_body(vorel::Value::strings(0, 0, {})), "  [] (string)\n");
}

// A wide character takes two columns, a combining mark none, as a terminal shows them.
TEST(VorelDisplay, WideCharactersAndMarksAlignByTheirColumns) {
  const vorel::Value strings = vorel::Value::strings(
      3, 2, {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "abcdef", "e\xCC\x81", "x", "y", "z"});
  EXPECT_EQ(vorel::format_body(strings),
            "  \"日本語\"  \"x\"\n"
            "  \"abcdef\"  \"y\"\n"
            "  \"e\xCC\x81\"       \"z\"\n");
}

// Many rows: the first and last ten and a line that counts the rest, and the size beside the
// name, with the way to see it all; disp's body shows every row.
TEST(VorelDisplay, ALargeMatrixIsSummarisedUnlessAllIsAsked) {
  std::vector<double> numbers;
  for (int i = 1; i <= 1000; ++i) numbers.push_back(i);
  const vorel::Value column = vorel::Value::reals(500, 2, numbers);
  const std::string shown = vorel::format_named("x", column);
  std::string want = "x  =  (500x2 real matrix; disp(x) shows every row)\n";
  for (int r = 1; r <= 10; ++r)
    want += std::string(r < 10 ? "    " : "   ") + std::to_string(r) + "   " +
            std::to_string(500 + r) + "\n";
  want += "  ... 480 rows not shown ...\n";
  for (int r = 491; r <= 500; ++r)
    want += "  " + std::to_string(r) + (r < 500 ? "   " : "  ") + std::to_string(500 + r) + "\n";
  EXPECT_EQ(shown, want);
  const std::string whole = vorel::format_body(column);
  EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 500);
  // Up to 25 rows are shown whole.
  const vorel::Value small = vorel::Value::reals(25, 1, std::vector<double>(25, 7));
  EXPECT_EQ(vorel::format_named("s", small), "s  =\n" + vorel::format_body(small));
}

TEST(VorelDisplay, AnInterruptStopsALongDisplay) {
  const vorel::Value many = vorel::Value::reals(100000, 1, std::vector<double>(100000, 1));
  std::ostringstream out;
  vorel::request_interrupt();
  EXPECT_THROW(vorel::write_body(out, many, true), vorel::Error);
  EXPECT_LT(out.str().size(), 1000u);
  EXPECT_FALSE(vorel::take_interrupt());
}

}  // namespace
