// writelines replaces a file only once the new text is whole: a write that fails part way, on a
// full file system or past the file-size limit, leaves the old file as it was and no other file
// behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <temporary_folder.h>
#include "error.h"
#include "interrupt.h"
#include "lines_io.h"

namespace {

// The names in folder.
std::set<std::string> names_in(const std::string &folder) {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// The message of the error that write_lines raised, or "" when it succeeded.
std::string try_write(const std::vector<std::string> &lines, const std::string &path) {
  try {
    vorel::write_lines(lines, path);
    return "";
  } catch (const vorel::Error &error) {
    return error.what();
  }
}

// Runs write_lines in a child process whose files may grow to at most limit bytes (with the
// signal for going past it ignored, so that the write fails as on a full disk); the message of
// its error, or "" when it succeeded.
std::string write_under_file_size_limit(const std::vector<std::string> &lines,
                                        const std::string &path, rlim_t limit) {
  int channel[2];
  if (pipe(channel) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit most{limit, limit};
    const std::string message =
        setrlimit(RLIMIT_FSIZE, &most) == 0 ? try_write(lines, path) : "cannot set the limit";
    const bool sent =
        write(channel[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
    _exit(sent ? 0 : 1);
  }
  close(channel[1]);
  std::string message;
  char buffer[512];
  ssize_t got;
  while ((got = read(channel[0], buffer, sizeof buffer)) > 0)
    message.append(buffer, static_cast<std::size_t>(got));
  close(channel[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return "the child failed";
  return message;
}

using Writelines = TemporaryFolder;

TEST_F(Writelines, AFailedWriteLeavesTheOldFileAndNothingElse) {
  constexpr rlim_t limit = 4096;
  const std::string old_text = "the old text\nof two lines\n";
  const struct {
    std::vector<std::string> lines;
    bool fits;
  } cases[] = {
      {{"new", "text"}, true},
      {{std::string(limit - 1, 'x')}, true},  // with its LF, exactly the limit
      {{std::string(limit, 'x')}, false},     // one byte past it
      {{"a", std::string(1 << 20, 'y'), "b"}, false},
      {std::vector<std::string>(10000, "many short lines"), false},
  };
  for (const auto &c : cases) {
    const std::string target = write("target.txt", old_text);
    const std::string message = write_under_file_size_limit(c.lines, target, limit);
    std::string written;
    for (const std::string &line : c.lines) written += line + "\n";
    if (c.fits) {
      EXPECT_EQ(message, "");
      EXPECT_EQ(read("target.txt"), written);
    } else {
      EXPECT_EQ(message, "writelines: Cannot write \"" + target + "\": File too large.");
      EXPECT_EQ(read("target.txt"), old_text);
    }
    EXPECT_EQ(names_in(dir_), std::set<std::string>{"target.txt"}) << written.size();
  }
}

// A file system of its own, mounted for the test (which needs the right to mount: root, as in
// CI) and small enough to fill.
class WritelinesOnAFullFileSystem : public TemporaryFolder {
 protected:
  void SetUp() override {
    TemporaryFolder::SetUp();
    mount_point_ = path("small");
    ASSERT_EQ(mkdir(mount_point_.c_str(), 0700), 0);
    if (mount("tmpfs", mount_point_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
      GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) {
      EXPECT_EQ(umount2(mount_point_.c_str(), MNT_DETACH), 0);
    }
    TemporaryFolder::TearDown();
  }

  std::string mount_point_;
  bool mounted_ = false;
};

TEST_F(WritelinesOnAFullFileSystem, KeepsTheOldFileWhenTheNewTextDoesNotFit) {
  const std::string target = mount_point_ + "/target.txt";
  const std::vector<std::string> old_lines(1000, std::string(39, 'o'));  // 40,000 bytes
  ASSERT_EQ(try_write(old_lines, target), "");
  const std::vector<std::string> new_lines(1000, std::string(39, 'n'));
  EXPECT_EQ(try_write(new_lines, target),
            "writelines: Cannot write \"" + target + "\": No space left on device.");
  EXPECT_EQ(vorel::read_lines(target), old_lines);
  EXPECT_EQ(names_in(mount_point_), std::set<std::string>{"target.txt"});
  // What fits beside the old file replaces it.
  const std::vector<std::string> short_lines(100, std::string(39, 's'));
  EXPECT_EQ(try_write(short_lines, target), "");
  EXPECT_EQ(vorel::read_lines(target), short_lines);
  EXPECT_EQ(names_in(mount_point_), std::set<std::string>{"target.txt"});
}

// What the replaced file keeps: its mode, and the links that name it.
TEST_F(Writelines, ReplacesTheFileALinkNamesKeepingItsMode) {
  const std::string target = write("target.txt", "old\n");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  std::filesystem::create_symlink("target.txt", path("link.txt"));
  EXPECT_EQ(try_write({"new"}, path("link.txt")), "");
  EXPECT_TRUE(std::filesystem::is_symlink(path("link.txt")));
  EXPECT_EQ(read("target.txt"), "new\n");
  struct stat status {};
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(names_in(dir_), (std::set<std::string>{"link.txt", "target.txt"}));
  // A new file is made as any other: 0666 less the umask.
  const mode_t mask = umask(027);
  EXPECT_EQ(try_write({"fresh"}, path("fresh.txt")), "");
  umask(mask);
  ASSERT_EQ(stat(path("fresh.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

}  // namespace

namespace {

// Ctrl-C at the prompt stops readlines and writelines between blocks, the old file kept whole.
TEST_F(Writelines, AnInterruptStopsReadingAndWritingBetweenBlocks) {
  const std::string path = write("old.txt", "old\n");
  const std::vector<std::string> lines(5000, std::string(60, 'x'));  // 300 KB: several blocks
  vorel::request_interrupt();
  EXPECT_EQ(try_write(lines, path), "Interrupted.");
  EXPECT_EQ(read("old.txt"), "old\n");
  EXPECT_EQ(names_in(dir_), std::set<std::string>{"old.txt"});

  vorel::write_lines(lines, path);
  vorel::request_interrupt();
  try {
    vorel::read_lines(path);
    ADD_FAILURE() << "readlines went on";
  } catch (const vorel::Error &error) {
    EXPECT_STREQ(error.what(), "Interrupted.");
  }
  EXPECT_FALSE(vorel::take_interrupt());  // spent by the statement it stopped
  EXPECT_EQ(vorel::read_lines(path).size(), lines.size());
}

}  // namespace
