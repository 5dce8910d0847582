// A hangup, an interrupt, a termination or SIGKILL while a program replaces a file ends it as the
// signal would, with the old file whole and no temporary file left.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "injected_io.h"

namespace {

class SignalsWhileWriting : public InjectedIo {};

TEST_F(SignalsWhileWriting, TheTemporaryFileGoesAndTheOldFileStays) {
  const struct {
    int number;
    const char *name;
  } signals[] = {
      {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGKILL, "SIGKILL"}};
  // While the new file is being written, and while it is being put on the disk, which
  // writelines waits for and marletconv -o, like iconv, does not.
  const std::vector<std::string> calls_of_way[] = {
      {"write:1", "fsync:1"}, {"write:1", "fsync:1"}, {"write:1"}};
  for (int way = 0; way < 3; ++way) {
    for (const auto &signal : signals) {
      for (const std::string &call : calls_of_way[way]) {
        SCOPED_TRACE("writer " + std::to_string(way) + ", " + signal.name + " at " + call);
        bool fired = false;
        const ProgramEnd end = run_with_fault(writer(way), call + ":" + signal.name, fired);
        ASSERT_TRUE(fired);
        EXPECT_EQ(end.signal, signal.number) << "status " << end.status << ": " << end.err;
        EXPECT_EQ(content("out.txt"), old_text);
        EXPECT_EQ(names(), (std::vector<std::string>{"in.txt", "out.txt"}));
      }
    }
  }
}

// Under nohup a hangup is ignored: the program goes on and finishes the file.
TEST_F(SignalsWhileWriting, AnIgnoredSignalLetsTheWriteFinish) {
  for (int way = 0; way < 3; ++way) {
    SCOPED_TRACE("writer " + std::to_string(way));
    put("out.txt", old_text);
    ProgramRun run = writer(way);
    run.ignored = {SIGHUP};
    bool fired = false;
    const ProgramEnd end = run_with_fault(run, "write:1:SIGHUP", fired);
    ASSERT_TRUE(fired);
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(content("out.txt"), new_text());
    EXPECT_EQ(names(), (std::vector<std::string>{"in.txt", "out.txt"}));
  }
}

}  // namespace
