// Every file call of writelines, readlines and marletconv -o failing in turn, one run for each:
// the old file whole or the new one whole, no temporary file left, a message that names the file
// and status 1; an interrupted call (EINTR) is retried and the run succeeds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "injected_io.h"

namespace {

class EveryFileCallFailing : public InjectedIo {};

TEST_F(EveryFileCallFailing, EndsWithOneWholeFileAndAMessage) {
  const char *calls[] = {"open", "read", "write", "fsync", "rename", "close"};
  const char *errors[] = {"EIO", "ENOSPC", "EINTR"};
  for (int way = 0; way < 3; ++way) {
    for (const char *call : calls) {
      for (const char *error : errors) {
        for (int nth = 1;; ++nth) {
          const std::string fault = std::string(call) + ":" + std::to_string(nth) + ":" + error;
          SCOPED_TRACE("writer " + std::to_string(way) + ", " + fault);
          put("out.txt", old_text);
          bool fired = false;
          const ProgramEnd end = run_with_fault(writer(way), fault, fired);
          if (!fired) {
            // Past the last call of the kind: the run is a plain one.
            EXPECT_EQ(end.status, 0) << end.err;
            EXPECT_EQ(content("out.txt"), new_text());
            break;
          }
          EXPECT_EQ(names(), (std::vector<std::string>{"in.txt", "out.txt"}));
          const std::string out = content("out.txt");
          if (std::string(error) == "EINTR") {
            EXPECT_EQ(end.status, 0) << end.err;
            EXPECT_EQ(out, new_text());
            continue;
          }
          EXPECT_EQ(end.status, 1);
          EXPECT_TRUE(out == old_text || out == new_text()) << out;
          const bool names_a_file = end.err.find("out.txt") != std::string::npos ||
                                    end.err.find("in.txt") != std::string::npos;
          EXPECT_TRUE(names_a_file) << end.err;
          EXPECT_NE(end.err.find(error == std::string("EIO") ? "Input/output error"
                                                             : "No space left on device"),
                    std::string::npos)
              << end.err;
        }
      }
    }
  }
}

}  // namespace
