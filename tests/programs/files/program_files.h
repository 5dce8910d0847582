#pragma once

// A fixture for running the programs on files: a fresh folder under $TMPDIR (or /tmp) holding
// the program's own files in work/ and, beside it, the files for its standard output and error,
// removed after the test.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <program_run.h>
#include "temporary_directory.h"

class ProgramFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = marlet_test::temporary_pattern("marlet-files-");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    work_ = base_ + "/work";
    ASSERT_EQ(mkdir(work_.c_str(), 0700), 0);
  }
  void TearDown() override { std::filesystem::remove_all(base_); }

  std::string work(const std::string &name) const { return work_ + "/" + name; }
  std::string put(const std::string &name, const std::string &content) const {
    std::ofstream(work(name), std::ios::binary) << content;
    return work(name);
  }
  std::string content(const std::string &name) const { return read_file(work(name)); }

  // The names in work/, sorted: a temporary file left behind shows here.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::directory_iterator(work_))
      found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  }

  // A run of a program in work/, its output and errors in files beside work/.
  ProgramRun program(const std::string &name, std::vector<std::string> arguments) const {
    ProgramRun run;
    run.command = {std::string(MARLET_BIN_DIR) + "/" + name};
    run.command.insert(run.command.end(), arguments.begin(), arguments.end());
    run.folder = work_;
    run.output = base_ + "/stdout.txt";
    run.errors = base_ + "/stderr.txt";
    return run;
  }
  ProgramRun vorel(const std::string &code) const { return program("vorel", {"-e", code}); }
  ProgramRun marletconv(std::vector<std::string> arguments) const {
    return program("marletconv", std::move(arguments));
  }

  std::string base_;
  std::string work_;
};
