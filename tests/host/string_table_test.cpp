// The host keeps a string matrix's elements in one block: each must still be read back as it was
// stored, by its position in column order, through every call that reads it.

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <vorel/api_vorel.h>
#include <vorel/interpreter.h>
#include <vorel/variable_stack.h>

namespace {

class HostStringTable : public testing::Test {
 protected:
  void SetUp() override {
    vorel_stack_reset();
    saved_context = pvApiCtx;
    pvApiCtx = &context;
  }
  void TearDown() override {
    pvApiCtx = saved_context;
    vorel_stack_reset();
  }

  // Stores elements as rows x cols at position, then reads each back in every way.
  void expect_read_back(const std::vector<std::string> &elements, int rows, int cols) {
    std::vector<const char *> pointers;
    for (const std::string &element : elements) pointers.push_back(element.c_str());
    ASSERT_EQ(vorel_stack_set_strings(1, rows, cols, pointers.data()), 1);
    vorel_variable *variable = nullptr;
    ASSERT_EQ(getVarAddressFromPosition(pvApiCtx, 1, &variable).code, 0);
    int r = 0, c = 0;
    std::vector<int> lengths(elements.size() + 1, -1);
    ASSERT_EQ(getMatrixOfString(pvApiCtx, variable, &r, &c, lengths.data(), nullptr).code, 0);
    EXPECT_EQ(r, rows);
    EXPECT_EQ(c, cols);
    std::vector<std::vector<char>> buffers;
    std::vector<char *> copies;
    for (std::size_t i = 0; i < elements.size(); ++i) {
      ASSERT_EQ(lengths[i], static_cast<int>(elements[i].size())) << i;
      buffers.emplace_back(elements[i].size() + 1, 'z');
    }
    EXPECT_EQ(lengths[elements.size()], -1) << "a length written past the last element";
    for (std::vector<char> &buffer : buffers) copies.push_back(buffer.data());
    ASSERT_EQ(getMatrixOfString(pvApiCtx, variable, &r, &c, lengths.data(), copies.data()).code, 0);
    for (std::size_t i = 0; i < elements.size(); ++i) {
      EXPECT_EQ(std::string(copies[i]), elements[i]) << i;
      const char *held = vorel_stack_string(1, static_cast<int>(i));
      ASSERT_NE(held, nullptr) << i;
      EXPECT_EQ(std::string(held), elements[i]) << i;
    }
    EXPECT_EQ(vorel_stack_string(1, static_cast<int>(elements.size())), nullptr);
  }

  api_context context{};
  api_context *saved_context = nullptr;
};

TEST_F(HostStringTable, EveryElementReadsBackInItsPlace) {
  expect_read_back({}, 0, 0);
  expect_read_back({""}, 1, 1);
  expect_read_back({"", ""}, 1, 2);
  // Lengths from 0 to 12 in turn, with bytes of every value but zero.
  std::vector<std::string> many;
  for (int i = 0; i < 3000; ++i) {
    std::string element;
    for (int k = 0; k < i % 13; ++k) element.push_back(static_cast<char>(1 + (i * 7 + k) % 255));
    many.push_back(element);
  }
  expect_read_back(many, 30, 100);
}

// Elements handed over where they lie in one text are copied in one piece; any that does not
// start just past the one before is copied on its own, and every one reads back alike.
TEST_F(HostStringTable, ElementsInOneTextReadBackInEveryLayout) {
  // Elements at 0, 3, 7 (empty), 8 and 11.
  static const char text[] = "ab\0cde\0\0fg\0h\0";
  struct Layout {
    const char *what;
    std::vector<int> starts;  // of each element in text
  };
  const Layout layouts[] = {
      {"one after another", {0, 3, 7, 8, 11}},
      {"one after another, from the middle", {3, 7, 8}},
      {"a byte skipped", {0, 4, 7, 8, 11}},
      {"one skipped", {0, 7, 8, 11}},
      {"the same twice", {3, 3, 7}},
      {"out of order", {3, 0, 7, 8, 11}},
      {"the last out of place", {0, 3, 7, 8, 12}},
  };
  for (const Layout &layout : layouts) {
    SCOPED_TRACE(layout.what);
    std::vector<std::string> elements;
    for (int start : layout.starts) elements.emplace_back(text + start);
    std::vector<const char *> pointers;
    for (int start : layout.starts) pointers.push_back(text + start);
    const int count = static_cast<int>(pointers.size());
    ASSERT_EQ(vorel_stack_set_strings(1, 1, count, pointers.data()), 1);
    for (int i = 0; i < count; ++i) EXPECT_STREQ(vorel_stack_string(1, i), elements[i].c_str());
    expect_read_back(elements, 1, count);
  }
}

// A matrix the host cannot take leaves the position's earlier value as it was.
TEST_F(HostStringTable, ARefusedMatrixLeavesTheEarlierOne) {
  const char *const first[] = {"kept", "too"};
  ASSERT_EQ(vorel_stack_set_strings(1, 1, 2, first), 1);
  const char *const with_null[] = {"new", nullptr};
  EXPECT_EQ(vorel_stack_set_strings(1, 1, 2, with_null), 0);
  EXPECT_STREQ(vorel_stack_string(1, 0), "kept");
  EXPECT_STREQ(vorel_stack_string(1, 1), "too");
}

}  // namespace
