// What the built plug-in looks like to the dynamic loader: its exports, its binding to marlet,
// and no work at load time.

#include <stdio.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <command_output.h>

#include "bridge_fixture.h"

namespace bridge_test {
namespace {

std::string quoted(const std::string &path) {
  return "'" + path + "'";
}

// The last word of each line of nm's output: the symbol names. The absolute symbols that stand
// for version nodes (which GNU and LLVM nm name differently) are left out.
std::set<std::string> symbol_names(const std::string &nm_output) {
  std::set<std::string> names;
  std::istringstream lines(nm_output);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t space = line.find_last_of(' ');
    if (line.empty() || line.find(" A ") != std::string::npos) continue;
    names.insert(line.substr(space + 1));
  }
  return names;
}

// The bracketed values of readelf -d lines of the given tag, e.g. "NEEDED".
std::vector<std::string> dynamic_entries(const std::string &path, const std::string &tag) {
  std::vector<std::string> values;
  std::istringstream lines(command_output(std::string(MARLET_READELF) + " -dW " + quoted(path)));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("(" + tag + ")") == std::string::npos) continue;
    const size_t open = line.find('[');
    const size_t close = line.rfind(']');
    if (open != std::string::npos && close > open) {
      values.push_back(line.substr(open + 1, close - open - 1));
    }
  }
  return values;
}

TEST(LibraryBindingTest, ExportsExactlyTheEntryAndTheTwoCommands) {
  const std::set<std::string> exported = symbol_names(
      command_output(std::string(MARLET_NM) + " -D --defined-only " + quoted(bridge_path())));
  EXPECT_EQ(exported, (std::set<std::string>{"marletbridge_@@MARLETBRIDGE_1",
                                             "vorel_latintoutf@@MARLETBRIDGE_1",
                                             "vorel_utftolatin@@MARLETBRIDGE_1"}));
}

TEST(LibraryBindingTest, NeedsMarletByNameAndFindsItBesideItself) {
  const std::string marlet = std::string(MARLET_LIB_DIR) + "/libmarlet.so";
  const std::vector<std::string> soname = dynamic_entries(marlet, "SONAME");
  ASSERT_EQ(soname.size(), 1u);
  const std::vector<std::string> needed = dynamic_entries(bridge_path(), "NEEDED");
  EXPECT_NE(std::find(needed.begin(), needed.end(), soname[0]), needed.end())
      << "needs " << testing::PrintToString(needed);

  std::vector<std::string> paths = dynamic_entries(bridge_path(), "RUNPATH");
  for (const std::string &path : dynamic_entries(bridge_path(), "RPATH")) paths.push_back(path);
  ASSERT_FALSE(paths.empty());
  EXPECT_NE((":" + paths[0] + ":").find(":$ORIGIN:"), std::string::npos) << paths[0];

  const std::set<std::string> imported = symbol_names(
      command_output(std::string(MARLET_NM) + " -D --undefined-only " + quoted(bridge_path())));
  // Bound to the version node as well as the name.
  EXPECT_TRUE(imported.count("utftolatin@MARLET_1") == 1 &&
              imported.count("latintoutf@MARLET_1") == 1)
      << testing::PrintToString(imported);
}

TEST(LibraryBindingTest, DoesNoWorkWhenLoaded) {
  const std::string symbols = command_output(std::string(MARLET_NM) + " " + quoted(bridge_path()));
  ASSERT_NE(symbols.find("marletbridge_"), std::string::npos) << "no symbol table to check";
  EXPECT_EQ(symbols.find("_GLOBAL__sub_I"), std::string::npos) << "a global constructor";
  const std::string segments =
      command_output(std::string(MARLET_READELF) + " -lW " + quoted(bridge_path()));
  EXPECT_EQ(segments.find(" TLS "), std::string::npos) << "thread-local storage";
}

}  // namespace
}  // namespace bridge_test
