// Which writers wait for the disk: vorel's writelines puts its file on the disk before it takes
// the old one's place; marletconv -o, like iconv -o, does not, in either way it replaces a file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "injected_io.h"

namespace {

class DiskSync : public InjectedIo {};

TEST_F(DiskSync, OnlyWritelinesWaitsForTheDisk) {
  for (const bool hard_linked : {false, true}) {
    for (int way = 0; way < 3; ++way) {
      SCOPED_TRACE("writer " + std::to_string(way) + (hard_linked ? ", hard-linked" : ""));
      fresh_work();
      // A file of other names is copied over rather than replaced.
      if (hard_linked) {
        ASSERT_EQ(link(work("out.txt").c_str(), work("twin.txt").c_str()), 0);
      }
      bool fired = false;
      const ProgramEnd end = run_with_fault(writer(way), "fsync:1:EIO", fired);
      const bool marletconv = way == 2;
      EXPECT_EQ(fired, !marletconv);
      if (marletconv) {
        EXPECT_EQ(end.status, 0) << end.err;
        EXPECT_EQ(content("out.txt"), new_text());
      } else {
        EXPECT_EQ(end.status, 1) << end.err;
        EXPECT_EQ(content("out.txt"), old_text);
      }
    }
  }
}

}  // namespace
