#pragma once

// The command line of marletconv.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "line_conversion.h"

namespace marletconv {

struct Options {
  std::optional<Direction> direction;  // --to-latin, --to-utf8
  unsigned code_page = 1252;           // --codepage N
  bool strict = false;                 // --strict
  std::optional<std::string> output;   // -o OUT
  std::vector<std::string> inputs;     // FILE...; "-" is standard input
  bool help = false;
  bool version = false;
};

// A command line that cannot be used; the message names the fault.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the arguments after the program's name. The code page is checked for being a number
// only; whether the platform knows it is for the caller to find out.
Options parse_options(const std::vector<std::string> &arguments);

// What --help prints.
std::string usage_text();

// What --version prints.
std::string version_text();

}  // namespace marletconv
