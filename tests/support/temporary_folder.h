#pragma once

// A fixture with a fresh folder of its own under $TMPDIR (or /tmp), removed after the test, and
// the file helpers the file tests use.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "read_file.h"
#include "temporary_directory.h"

class TemporaryFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = marlet_test::temporary_pattern("vorel-test-");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string &name) const { return dir_ + "/" + name; }
  std::string write(const std::string &name, const std::string &content) const {
    std::ofstream(path(name), std::ios::binary) << content;
    return path(name);
  }
  std::string read(const std::string &name) const { return read_file(path(name)); }

  std::string dir_;
};
