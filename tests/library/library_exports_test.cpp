// What libmarlet.so shows the dynamic linker: exactly its two functions under its version node,
// and nothing that runs when it is loaded.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include <command_output.h>

namespace {

const std::string library = MARLET_LIB_DIR "/libmarlet.so";

TEST(MarletLibrary, ExportsExactlyTheTwoConversions) {
  std::istringstream symbols(command_output("nm -D --defined-only '" + library + "'"));
  std::set<std::string> exported;
  std::string address, kind, name;
  while (symbols >> address >> kind >> name) exported.insert(kind + " " + name);
  // The version node itself shows as an absolute symbol.
  EXPECT_EQ(exported, (std::set<std::string>{"A MARLET_1", "T latintoutf@@MARLET_1",
                                             "T utftolatin@@MARLET_1"}));
}

TEST(MarletLibrary, DoesNoWorkAtLoadTime) {
#ifdef MARLET_SANITIZED
  GTEST_SKIP() << "the sanitizer runtime registers constructors in every instrumented library";
#endif
  const std::string sections = command_output("readelf -SW '" + library + "'");
  ASSERT_FALSE(sections.empty());
  EXPECT_EQ(sections.find(".tbss"), std::string::npos) << "thread-local state";
  EXPECT_EQ(sections.find(".tdata"), std::string::npos) << "thread-local state";
  // Only the toolchain's own frame_dummy may sit in the initialisers: one pointer.
  const std::string dynamic = command_output("readelf -dW '" + library + "'");
  const size_t at = dynamic.find("(INIT_ARRAYSZ)");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(dynamic.find("8 (bytes)", at), std::string::npos)
      << dynamic.substr(at, dynamic.find('\n', at) - at);
  EXPECT_EQ(command_output("readelf -rW '" + library + "'").find("IRELATIV"), std::string::npos)
      << "an ifunc resolver";
}

TEST(MarletLibrary, IsBoundByNameToTheHostAndPlatformLibraries) {
  const std::string dynamic = command_output("readelf -dW '" + library + "'");
  EXPECT_NE(dynamic.find("[libvorelhost.so.1]"), std::string::npos) << dynamic;
  EXPECT_NE(dynamic.find("[libwincompat.so.1]"), std::string::npos) << dynamic;
  EXPECT_NE(dynamic.find("[libmarlet.so.1]"), std::string::npos) << "its own soname";
}

}  // namespace
