// The tests' temporary folders are made under $TMPDIR, or /tmp when it is unset or empty.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include <temporary_folder.h>

namespace {

// A fixture made and removed by hand, to see where it puts its folder.
class Probe : public TemporaryFolder {
 public:
  void TestBody() override {}
  void make() { SetUp(); }
  void remove() { TearDown(); }
  const std::string &folder() const { return dir_; }
};

class TemporaryFolderPlace : public TemporaryFolder {
 protected:
  void SetUp() override {
    TemporaryFolder::SetUp();
    if (const char *was = getenv("TMPDIR")) saved_ = was;
  }
  void TearDown() override {
    if (saved_)
      setenv("TMPDIR", saved_->c_str(), 1);
    else
      unsetenv("TMPDIR");
    TemporaryFolder::TearDown();
  }
  std::optional<std::string> saved_;
};

TEST_F(TemporaryFolderPlace, IsUnderTmpdirOrElseTmp) {
  const std::string chosen = path("chosen");
  ASSERT_EQ(mkdir(chosen.c_str(), 0700), 0);
  const struct {
    const char *tmpdir;  // null: unset
    std::string under;
  } cases[] = {{chosen.c_str(), chosen}, {"", "/tmp"}, {nullptr, "/tmp"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tmpdir == nullptr ? "unset" : c.tmpdir);
    if (c.tmpdir == nullptr)
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", c.tmpdir, 1);
    Probe probe;
    probe.make();
    EXPECT_EQ(probe.folder().rfind(c.under + "/vorel-test-", 0), 0u) << probe.folder();
    struct stat status {};
    EXPECT_EQ(stat(probe.folder().c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    probe.remove();
    EXPECT_NE(stat(probe.folder().c_str(), &status), 0) << "left behind";
  }
}

}  // namespace
