#pragma once

// Counts the lines that lost text, shows the first few as FILE:LINE: on standard error, and
// gives the total at the end; or, silent, only counts them.

#include <cstdio>
#include <string>

#include "line_conversion.h"

namespace marletconv {

class LossReport {
 public:
  explicit LossReport(std::FILE *out, bool silent = false, unsigned long long shown = 10)
      : out_(out), silent_(silent), shown_(shown) {}

  // A line of input (1-based) that lost text.
  void add(const std::string &input, unsigned long long line, const Loss &loss);
  unsigned long long lines() const { return lines_; }
  // The total, when there is a loss to tell of.
  void finish() const;

 private:
  std::FILE *out_;
  bool silent_;
  unsigned long long shown_;
  unsigned long long lines_ = 0;
};

}  // namespace marletconv
