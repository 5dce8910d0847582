// A large string matrix goes to the plug-in in pieces, each element still converted on its own
// and in its place, and Ctrl-C stops the conversion between two pieces.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error.h"
#include "interrupt.h"
#include "plugin.h"
#include "value.h"

namespace {

using vorel::Value;

const std::string bridge = std::string(MARLET_LIB_DIR) + "/libmarletbridge.so.1";

TEST(PluginPieces, ALargeMatrixComesBackWholeInItsShape) {
  vorel::Plugin plugin(bridge);
  const int rows = 3, cols = 50000;  // 150000 elements: three pieces
  std::vector<std::string> elements;
  for (int i = 0; i < rows * cols; ++i) elements.push_back(std::to_string(i) + "\xC3\xA9");
  const std::vector<Value> result =
      vorel::call_in_pieces(plugin, 1, "utf8tolatin", {Value::strings(rows, cols, elements)}, 1);
  ASSERT_EQ(result.size(), 1u);
  EXPECT_EQ(result.front().rows(), rows);
  EXPECT_EQ(result.front().cols(), cols);
  const std::vector<std::string> &converted = result.front().string_elements();
  ASSERT_EQ(converted.size(), elements.size());
  for (std::size_t i = 0; i < converted.size(); ++i)
    ASSERT_EQ(converted[i], std::to_string(i) + "\xE9") << i;

  vorel::request_interrupt();
  try {
    vorel::call_in_pieces(plugin, 2, "latintoutf8", {Value::strings(rows, cols, elements)}, 1);
    ADD_FAILURE() << "the conversion went on";
  } catch (const vorel::Error &error) {
    EXPECT_STREQ(error.what(), "Interrupted.");
  }
  plugin.release_host_state();
}

}  // namespace
