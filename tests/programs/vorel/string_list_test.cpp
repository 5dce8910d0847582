// A string matrix's elements in one block: each element where it was put, as bytes and as a C
// string, whatever slices of lists it was joined from.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "string_list.h"

namespace {

using vorel::StringList;
using vorel::StringListBuilder;

const std::vector<std::string> elements = {
    "", "a", "", "\xC3\xA9t\xC3\xA9", "\xE9t\xE9", std::string(300, 'x'), "", "last"};

TEST(StringList, HoldsEachElementAsBytesAndAsACString) {
  const StringList list(elements);
  ASSERT_EQ(list.size(), elements.size());
  for (std::size_t i = 0; i < elements.size(); ++i) {
    EXPECT_EQ(list[i], elements[i]) << i;
    EXPECT_EQ(std::strlen(list.c_str(i)), elements[i].size()) << i;
    EXPECT_EQ(list.c_str(i), elements[i]) << i;
  }
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), elements);
}

TEST(StringList, SlicesJoinIntoTheSameElements) {
  const StringList list(elements);
  struct Cut {
    std::size_t first, count;
  };
  // The middle slice as a slice of the list, or as its text and lengths.
  const auto append_text = [&list](StringListBuilder &builder, const Cut cut) {
    std::vector<int> lengths;
    for (std::size_t i = cut.first; i < cut.first + cut.count; ++i)
      lengths.push_back(static_cast<int>(list[i].size()));
    builder.append_joined(cut.count == 0 ? "" : list.c_str(cut.first), cut.count, lengths.data());
  };
  // Every way of cutting the list in three: empty slices at either end and in the middle too.
  for (const bool as_text : {false, true}) {
    for (std::size_t a = 0; a <= elements.size(); ++a) {
      for (std::size_t b = a; b <= elements.size(); ++b) {
        StringListBuilder builder;
        builder.append(list, 0, a);
        if (as_text) {
          append_text(builder, Cut{a, b - a});
        } else {
          builder.append(list, a, b - a);
        }
        builder.append(list, b, elements.size() - b);
        const StringList joined = std::move(builder).finish();
        EXPECT_EQ(joined, list) << as_text << " " << a << " " << b;
        for (std::size_t i = 0; i < joined.size(); ++i)
          ASSERT_STREQ(joined.c_str(i), elements[i].c_str())
              << as_text << " " << a << " " << b << " " << i;
      }
    }
  }
}

TEST(StringList, EqualByContentAlone) {
  StringListBuilder built;
  for (const std::string &element : elements) built.push_back(element);
  EXPECT_EQ(std::move(built).finish(), StringList(elements));
  // The same bytes cut otherwise are other strings.
  EXPECT_NE(StringList({"ab", "c"}), StringList({"a", "bc"}));
  EXPECT_NE(StringList({""}), StringList());
  EXPECT_EQ(StringList(std::vector<std::string>{}), StringList());
}

// A text of more than 4 GiB takes 64-bit ends from the first one past 4 GiB: every end before it
// and after it is kept exactly.
TEST(TextEnds, EndsPastFourGiBAreKeptWithThoseBefore) {
  const std::vector<std::size_t> ends = {1,
                                         4096,
                                         std::size_t{UINT32_MAX} - 1,
                                         UINT32_MAX,
                                         std::size_t{UINT32_MAX} + 1,
                                         std::size_t{1} << 40,
                                         (std::size_t{1} << 40) + 7};
  vorel::TextEnds kept;
  for (std::size_t n = 0; n < ends.size(); ++n) {
    kept.push_back(ends[n]);
    ASSERT_EQ(kept.size(), n + 1);
    for (std::size_t i = 0; i <= n; ++i) ASSERT_EQ(kept[i], ends[i]) << n << " " << i;
  }
}

}  // namespace
