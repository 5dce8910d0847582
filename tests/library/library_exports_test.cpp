// What libmarlet.so shows the dynamic linker: exactly its two functions under its version node,
// and nothing that runs when it is loaded.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

#include <command_output.h>
#include <elf_dynamic.h>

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
  EXPECT_EQ(marlet_test::dynamic_value(dynamic, "INIT_ARRAYSZ"), 8u) << dynamic;
  EXPECT_EQ(command_output("readelf -rW '" + library + "'").find("IRELATIV"), std::string::npos)
      << "an ifunc resolver";
}

// The initialisers' size is read on its own line: in a library with a constructor it is two
// pointers, while the next line, FINI_ARRAYSZ, still says one.
TEST(LoadTimeCheck, SeesAConstructorBesideTheToolchainsOwn) {
#ifdef MARLET_SANITIZED
  GTEST_SKIP() << "the sanitizer runtime registers constructors in every instrumented library";
#endif
  const std::string dynamic = command_output("readelf -dW '" MARLET_LOAD_TIME_PROBE "'");
  EXPECT_EQ(marlet_test::dynamic_value(dynamic, "INIT_ARRAYSZ"), 16u) << dynamic;
  EXPECT_EQ(marlet_test::dynamic_value(dynamic, "FINI_ARRAYSZ"), 8u) << dynamic;
  EXPECT_EQ(marlet_test::dynamic_value(dynamic, "NO_SUCH_TAG"), std::nullopt);
}

// Highway's benchmark timer measures its resolution in a constructor (milliseconds): a library
// that takes it in, as the kernels would if they used it, shows it beside frame_dummy.
TEST(LoadTimeCheck, SeesHighwaysTimerInALibraryThatLinksIt) {
#ifdef MARLET_SANITIZED
  GTEST_SKIP() << "the sanitizer runtime registers constructors in every instrumented library";
#endif
  const std::string dynamic = command_output("readelf -dW '" MARLET_HIGHWAY_TIMER_PROBE "'");
  EXPECT_GT(marlet_test::dynamic_value(dynamic, "INIT_ARRAYSZ").value_or(0), 8u) << dynamic;
}

// Highway is built into the library: a shared one beside it would run its own constructor in
// every process that loads libmarlet.
TEST(MarletLibrary, LoadsNoHighwayBesideIt) {
  const std::string dynamic = command_output("readelf -dW '" + library + "'");
  ASSERT_NE(dynamic.find("(NEEDED)"), std::string::npos) << dynamic;
  EXPECT_EQ(dynamic.find("libhwy"), std::string::npos) << dynamic;
}

TEST(MarletLibrary, IsBoundByNameToTheHostAndPlatformLibraries) {
  const std::string dynamic = command_output("readelf -dW '" + library + "'");
  EXPECT_NE(dynamic.find("[libvorelhost.so.1]"), std::string::npos) << dynamic;
  EXPECT_NE(dynamic.find("[libwincompat.so.1]"), std::string::npos) << dynamic;
  EXPECT_NE(dynamic.find("[libmarlet.so.1]"), std::string::npos) << "its own soname";
}

}  // namespace
