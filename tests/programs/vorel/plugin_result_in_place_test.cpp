// A temporary matrix's results are written over its own text, piece by piece: every element must
// still come back converted on its own and in its place, when the results shrink, keep their
// size or outgrow the room the converted pieces leave; and a matrix that a variable still holds
// is read, never written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin.h"
#include "value.h"

namespace {

using vorel::Value;

const std::string bridge = std::string(MARLET_LIB_DIR) + "/libmarletbridge.so.1";

struct Element {
  std::string in, out;
};

// Element i of a matrix whose elements change kind at the element given.
using Maker = Element (*)(std::size_t i);

// é in UTF-8, which utf8tolatin writes in one byte and latintoutf8 keeps; in Latin, which
// latintoutf8 writes in two.
Element utf8_shrinks(std::size_t i) {
  return {std::to_string(i) + "\xC3\xA9", std::to_string(i) + "\xE9"};
}
Element utf8_kept(std::size_t i) {
  return {std::to_string(i) + "\xC3\xA9", std::to_string(i) + "\xC3\xA9"};
}
Element latin_grows(std::size_t i) {
  return {std::to_string(i) + "\xE9", std::to_string(i) + "\xC3\xA9"};
}
// A three-byte character, which utf8tolatin drops: empty results among the others.
Element utf8_dropped(std::size_t i) {
  return {i % 3 == 0 ? "\xE2\x82\xAC" : std::to_string(i) + "\xC3\xA9",
          i % 3 == 0 ? "" : std::to_string(i) + "\xE9"};
}

struct Case {
  const char *what;
  int index;  // 1 utf8tolatin, 2 latintoutf8
  const char *name;
  Maker first, then;
  std::size_t change_at;
  bool outgrows;  // so that the result needs a block of its own
};

TEST(PluginResultInPlace, EveryElementConvertedInItsPlace) {
  vorel::Plugin plugin(bridge);
  const std::size_t piece = vorel::conversion_piece;
  const Case cases[] = {
      {"results shrink", 1, "utf8tolatin", utf8_shrinks, utf8_shrinks, 0, false},
      {"some results empty", 1, "utf8tolatin", utf8_dropped, utf8_dropped, 0, false},
      {"results keep their size", 2, "latintoutf8", utf8_kept, utf8_kept, 0, false},
      {"results outgrow the first piece", 2, "latintoutf8", latin_grows, latin_grows, 0, true},
      {"results outgrow the third piece", 2, "latintoutf8", utf8_kept, latin_grows, 2 * piece + 5,
       true},
      {"results one byte past the room of the third piece", 2, "latintoutf8", utf8_kept,
       latin_grows, 3 * piece - 1, true},
      {"results outgrow the last piece", 2, "latintoutf8", utf8_kept, latin_grows, 3 * piece + 1,
       true},
  };
  const int rows = 7, cols = static_cast<int>((3 * piece + 100) / 7);
  const auto count = static_cast<std::size_t>(rows * cols);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> in;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < count; ++i) {
      const Element e = i < c.change_at ? c.first(i) : c.then(i);
      in.push_back(e.in);
      expected.push_back(e.out);
    }
    for (const bool shared : {false, true}) {
      SCOPED_TRACE(shared ? "held by a variable too" : "the arguments' alone");
      const Value variable = Value::strings(rows, cols, in);
      std::vector<Value> arguments;
      arguments.push_back(shared ? variable : Value::strings(rows, cols, in));
      const char *const text = arguments.front().StringElements().text().data();
      const std::vector<Value> result =
          vorel::call_in_pieces(plugin, c.index, c.name, std::move(arguments), 1);
      ASSERT_EQ(result.size(), 1u);
      EXPECT_EQ(result.front().rows(), rows);
      EXPECT_EQ(result.front().cols(), cols);
      const vorel::StringList &converted = result.front().StringElements();
      ASSERT_EQ(converted.size(), count);
      for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(converted[i], expected[i]) << i;
        ASSERT_STREQ(converted.c_str(i), expected[i].c_str()) << i;
      }
      // The result lies where the arguments' own text lay, unless it outgrew it.
      EXPECT_EQ(converted.text().data() == text, !shared && !c.outgrows);
      // A variable's matrix is as it was.
      const vorel::StringList &kept = variable.StringElements();
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(kept[i], in[i]) << i;
    }
  }
  plugin.release_host_state();
}

}  // namespace
