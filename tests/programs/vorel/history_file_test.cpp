// The prompt's history on the disk: what libedit reads back, sessions that append at once,
// the cut to the newest lines, a session killed at any moment, a full disk and a link.

#include <gtest/gtest.h>
#include <histedit.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <read_file.h>
#include <temporary_directory.h>

#include "history_file.h"

namespace {

// The file's lines after libedit's first one, as they stand in it.
std::vector<std::string> entries(const std::string &path) {
  const std::string content = read_file(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find('\n', start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "the file ends inside a line: " << content.substr(start);
      break;
    }
    lines.push_back(content.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty()) return lines;
  EXPECT_EQ(lines.front(), "_HiStOrY_V2_");
  lines.erase(lines.begin());
  return lines;
}

class HistoryOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = marlet_test::temporary_pattern("marlet-history-");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = folder_ + "/state/vorel/history";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // Runs append in count child processes at once; child i appends lines of its own.
  void in_children(int count, void (*append)(const std::string &, int)) const {
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
      const pid_t child = fork();
      if (child == 0) {
        append(path_, i);
        _exit(0);
      }
      children.push_back(child);
    }
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }

  std::string folder_, path_;
};

TEST_F(HistoryOnDisk, LibeditReadsBackEveryLine) {
  const std::vector<std::string> lines = {
      "x = 1",       "  two  spaces ",   "tab\there",     "back\\slash \\040 not a space",
      "caf\xc3\xa9", "\x7f\x01 control", "a(\"s\") % b;", "end\r"};
  const vorel::HistoryFile file(path_, 1000);
  for (const std::string &line : lines) ASSERT_TRUE(file.append(line));
  struct stat status {};
  ASSERT_EQ(stat(path_.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  ASSERT_EQ(stat((folder_ + "/state/vorel").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  History *history = history_init();
  ASSERT_NE(history, nullptr);
  HistEvent event;
  ::history(history, &event, H_SETSIZE, 1000);
  const int fd = file.open_for_loading();
  ASSERT_GE(fd, 0);
  const std::string opened = "/proc/self/fd/" + std::to_string(fd);
  ASSERT_GE(::history(history, &event, H_LOAD, opened.c_str()), 0);
  close(fd);
  std::vector<std::string> loaded;
  for (int got = ::history(history, &event, H_LAST); got == 0;
       got = ::history(history, &event, H_PREV))
    loaded.push_back(event.str);
  history_end(history);
  EXPECT_EQ(loaded, lines);
}

// Sessions that append at once keep each other's lines, each in its order.
TEST_F(HistoryOnDisk, SessionsAtOnceKeepEachOthersLines) {
  in_children(4, [](const std::string &path, int i) {
    const vorel::HistoryFile file(path, 1000);
    for (int line = 0; line < 200; ++line) {
      char text[32];
      std::snprintf(text, sizeof text, "s%d %d", i, line);
      if (!file.append(text)) _exit(1);
    }
  });
  std::map<std::string, std::vector<std::string>> by_session;
  for (const std::string &entry : entries(path_)) {
    const std::size_t space = entry.find("\\040");
    ASSERT_NE(space, std::string::npos) << entry;
    by_session[entry.substr(0, space)].push_back(entry.substr(space + 4));
  }
  ASSERT_EQ(by_session.size(), 4u);
  for (const auto &[session, lines] : by_session) {
    ASSERT_EQ(lines.size(), 200u) << session;
    for (int line = 0; line < 200; ++line) EXPECT_EQ(lines[line], std::to_string(line));
  }
}

// Past twice the lines kept, the file is cut to the newest, sessions appending meanwhile.
TEST_F(HistoryOnDisk, TheFileIsCutToTheNewestLines) {
  const vorel::HistoryFile file(path_, 10);
  for (int line = 0; line < 45; ++line) ASSERT_TRUE(file.append(std::to_string(line)));
  std::vector<std::string> expected;
  // Cut to the newest 10 each time it holds 20 (0-19, 10-29, 20-39), then 40 to 44 came.
  for (int line = 30; line < 45; ++line) expected.push_back(std::to_string(line));
  EXPECT_EQ(entries(path_), expected);

  in_children(4, [](const std::string &path, int i) {
    const vorel::HistoryFile shared(path, 10);
    for (int line = 0; line < 100; ++line)
      if (!shared.append(std::to_string(i) + "-" + std::to_string(line))) _exit(1);
  });
  const std::vector<std::string> left = entries(path_);
  EXPECT_GE(left.size(), 10u);
  EXPECT_LT(left.size(), 20u);
  std::map<char, int> last;
  for (const std::string &entry : left) {
    ASSERT_EQ(entry.size() >= 3 && entry[1] == '-', true) << entry;
    const int line = std::stoi(entry.substr(2));
    if (last.count(entry[0])) {
      EXPECT_GT(line, last[entry[0]]) << entry;
    }
    last[entry[0]] = line;
  }
  EXPECT_EQ(std::filesystem::directory_iterator(folder_ + "/state/vorel")->path().filename(),
            "history");
}

// A session killed at any moment, cutting the file or not, leaves every line it had whole.
TEST_F(HistoryOnDisk, AKilledSessionLosesNothing) {
  const vorel::HistoryFile file(path_, 1000);
  for (int line = 0; line < 1001; ++line) ASSERT_TRUE(file.append("old " + std::to_string(line)));
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    if (child == 0) {
      const vorel::HistoryFile session(path_, 1000);
      for (int line = 0;; ++line) session.append("new " + std::to_string(line));
    }
    usleep(rng() % 4000);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const std::vector<std::string> left = entries(path_);
    ASSERT_GE(left.size(), 1000u) << "round " << round;
    for (const std::string &entry : left)
      ASSERT_TRUE(entry.rfind("old\\040", 0) == 0 || entry.rfind("new\\040", 0) == 0) << entry;
  }
}

// A full disk: the line that does not fit is taken back whole.
TEST_F(HistoryOnDisk, ALineThatDoesNotFitLeavesTheFileAsItWas) {
  const vorel::HistoryFile file(path_, 1000);
  ASSERT_TRUE(file.append("first"));
  const std::string before = read_file(path_);
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{before.size() + 4, before.size() + 4};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(file.append("a line longer than what fits") ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the append claimed success";
  EXPECT_EQ(read_file(path_), before);
}

// Through a link nothing is read or written: not the link, not what it names.
TEST_F(HistoryOnDisk, ALinkIsNeitherReadNorWritten) {
  const std::string elsewhere = folder_ + "/elsewhere";
  std::ofstream(elsewhere) << "theirs\n";
  std::filesystem::create_directories(folder_ + "/state/vorel");
  ASSERT_EQ(symlink(elsewhere.c_str(), path_.c_str()), 0);
  const vorel::HistoryFile file(path_, 1000);
  EXPECT_EQ(file.open_for_loading(), -1);
  EXPECT_FALSE(file.append("x = 1"));
  EXPECT_EQ(read_file(elsewhere), "theirs\n");
}

}  // namespace
