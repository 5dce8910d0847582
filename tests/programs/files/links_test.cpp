// Writing through a link writes the file that it names, creating it when only the link exists,
// as a shell's > would: the link itself is never replaced.

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "program_files.h"

namespace {

// Runs writelines and marletconv -o on a name in work/ that is a symbolic link and checks what
// became of the links and the folder. The tests lay links with link(), write through one with
// write_through() and compare link_target() with the target first given, so a link turned into a
// plain file shows. names() then shows stray files. Both programs write the same line, so one set
// of expectations serves the two.
class WritingThroughLinks : public ProgramFiles {
 protected:
  void SetUp() override {
    ProgramFiles::SetUp();
    put("in.txt", "x\n");
  }

  // Writes "x\n" to name with writelines or with marletconv -o.
  ProgramEnd write_through(bool with_vorel, const std::string &name, bool stdout_closed = false) {
    ProgramRun run = with_vorel ? vorel("writelines([\"x\"], \"" + name + "\")")
                                : marletconv({"--to-latin", "-o", name, "in.txt"});
    if (stdout_closed) run.output = "";
    return run_program(run);
  }

  // The target is stored as given, so a relative one is resolved from work/, where the link lies.
  // A failed assertion here leaves only this helper; the test goes on.
  void link(const std::string &target, const std::string &name) const {
    ASSERT_EQ(symlink(target.c_str(), work(name).c_str()), 0);
  }
  std::string link_target(const std::string &name) const {
    char content[PATH_MAX];
    // readlink adds no terminating null, so the string is built from the returned length.
    const ssize_t length = readlink(work(name).c_str(), content, sizeof content);
    // The marker equals no target used here, so a missing or replaced link fails the comparison.
    return length < 0 ? std::string("(not a link)") : std::string(content, length);
  }
};

TEST_F(WritingThroughLinks, TheFileALinkNamesGetsTheTextAndTheLinkStays) {
  struct Case {
    const char *what;
    std::vector<std::pair<std::string, std::string>> links;  // target, name
    const char *created;                                     // the file that gets the text
  } cases[] = {
      {"dangling link", {{"missing.txt", "d"}}, "missing.txt"},
      {"chain of links", {{"e", "d"}, {"missing.txt", "e"}}, "missing.txt"},
      {"link to a folder's file", {{"sub/../missing.txt", "d"}}, "missing.txt"},
      {"link to a file", {{"old.txt", "d"}}, "old.txt"},
  };
  for (const bool with_vorel : {true, false}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(with_vorel ? "writelines, " : "marletconv, ") + c.what);
      // Each case needs an empty folder: a link left from the last one would make symlink fail,
      // and missing.txt would already exist.
      std::filesystem::remove_all(work_);
      ASSERT_EQ(mkdir(work_.c_str(), 0700), 0);
      // sub must exist, or sub/../missing.txt could not be resolved.
      ASSERT_EQ(mkdir(work("sub").c_str(), 0700), 0);
      put("in.txt", "x\n");
      if (std::string(c.created) == "old.txt") put("old.txt", "old\n");
      for (const auto &[target, name] : c.links) link(target, name);

      const ProgramEnd end = write_through(with_vorel, "d");
      EXPECT_EQ(end.status, 0) << end.err;
      EXPECT_EQ(content(c.created), "x\n");
      for (const auto &[target, name] : c.links) EXPECT_EQ(link_target(name), target);
      // names() is sorted, so this list is too: the chain gives d, e, in.txt, missing.txt, sub.
      std::vector<std::string> expected = {"in.txt", "sub", c.created};
      for (const auto &[target, name] : c.links) expected.push_back(name);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(names(), expected);
    }
  }
}

TEST_F(WritingThroughLinks, ALinkIntoAMissingFolderFailsAndStays) {
  // Laid once for both programs, so the second run also relies on the first having left it alone.
  link("nowhere/x.txt", "d");
  for (const bool with_vorel : {true, false}) {
    SCOPED_TRACE(with_vorel ? "writelines" : "marletconv");
    const ProgramEnd end = write_through(with_vorel, "d");
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.err.find("d"), std::string::npos);
    EXPECT_NE(end.err.find("No such file or directory"), std::string::npos) << end.err;
    EXPECT_EQ(link_target("d"), "nowhere/x.txt");
    EXPECT_EQ(names(), (std::vector<std::string>{"d", "in.txt"}));
  }
}

// /dev/stdout is such a link: with standard output closed it must not become a file.
TEST_F(WritingThroughLinks, ALinkToAClosedStandardOutputStaysALink) {
  // /proc/self is the process that follows the link, so this leads to the program's own descriptor
  // 1.
  link("/proc/self/fd/1", "out");
  for (const bool with_vorel : {true, false}) {
    SCOPED_TRACE(with_vorel ? "writelines" : "marletconv");
    write_through(with_vorel, "out", true);
    EXPECT_EQ(link_target("out"), "/proc/self/fd/1");
    EXPECT_EQ(names(), (std::vector<std::string>{"in.txt", "out"}));
  }
}

}  // namespace
