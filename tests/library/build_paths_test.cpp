// The shipped binaries do not carry the folders that they were built from: not in their file
// names for the allocator, not in an assert's __FILE__, nowhere that stripping debug information
// leaves in place.

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include <command_output.h>
#include <read_file.h>
#include <temporary_directory.h>

namespace {

TEST(ShippedBinaries, HoldNoBuildPath) {
#ifdef MARLET_SANITIZED
  GTEST_SKIP() << "sanitizers write each source's path into their checks; such builds never ship";
#endif
  const std::string binaries[] = {
      MARLET_LIB_DIR "/libmarlet.so",    MARLET_LIB_DIR "/libmarletbridge.so",
      MARLET_LIB_DIR "/libvorelhost.so", MARLET_LIB_DIR "/libwincompat.so",
      MARLET_BIN_DIR "/vorel",
  };
  const std::string folders[] = {MARLET_SOURCE_DIR, MARLET_BUILD_DIR};
  std::string scratch = marlet_test::temporary_pattern("marlet_stripped_");
  const int fd = mkstemp(scratch.data());
  ASSERT_GE(fd, 0) << scratch;
  close(fd);
  for (const std::string &binary : binaries) {
    SCOPED_TRACE(binary);
    // Debug information, when the build has it, names the sources by design; what ships is the
    // rest.
    command_output(std::string(MARLET_OBJCOPY) + " --strip-debug '" + binary + "' '" + scratch +
                   "'");
    const std::string bytes = read_file(scratch);
    ASSERT_FALSE(bytes.empty());
    for (const std::string &folder : folders) {
      const size_t at = bytes.find(folder);
      if (at == std::string::npos) continue;
      const size_t end = bytes.find('\0', at);
      ADD_FAILURE() << "holds \"" << bytes.substr(at, std::min<size_t>(end - at, 200)) << "\"";
    }
  }
  unlink(scratch.c_str());
}

}  // namespace
