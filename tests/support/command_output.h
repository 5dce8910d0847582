#pragma once

// Runs a shell command (a binutils tool on one of our libraries, usually) and returns what it
// printed on standard output and standard error. A command that fails is a test failure.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

inline std::string command_output(const std::string &command) {
  std::string output;
  FILE *pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run " << command;
    return output;
  }
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  const int status = pclose(pipe);
  EXPECT_EQ(status, 0) << command << "\n" << output;
  return output;
}
