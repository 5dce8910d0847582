// libwincompat.so chooses its kernels on first use: nothing of it runs when it is loaded.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <command_output.h>
#include <elf_dynamic.h>

namespace {

TEST(WincompatLibrary, DoesNoWorkAtLoadTime) {
#ifdef MARLET_SANITIZED
  GTEST_SKIP() << "the sanitizer runtime registers constructors in every instrumented library";
#endif
  const std::string library = MARLET_LIB_DIR "/libwincompat.so";
  const std::string dynamic = command_output("readelf -dW '" + library + "'");
  // Only the toolchain's own frame_dummy: one pointer.
  EXPECT_EQ(marlet_test::dynamic_value(dynamic, "INIT_ARRAYSZ"), 8u) << dynamic;
  EXPECT_EQ(command_output("readelf -rW '" + library + "'").find("IRELATIV"), std::string::npos)
      << "an ifunc resolver";
  const std::string sections = command_output("readelf -SW '" + library + "'");
  ASSERT_FALSE(sections.empty());
  EXPECT_EQ(sections.find(".tbss"), std::string::npos) << "thread-local state";
  EXPECT_EQ(sections.find(".tdata"), std::string::npos) << "thread-local state";
}

}  // namespace
