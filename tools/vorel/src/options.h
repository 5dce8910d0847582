#pragma once

// The command line of the vorel program.

#include <string>
#include <vector>

#include <command_line.h>

namespace vorel {

struct Options {
  enum class Input { standard, code, file };
  Input input = Input::standard;
  std::string code;           // every -e CODE in order, each on lines of its own
  std::string file;           // FILE; "-" is standard input, read as a program
  std::string plugin;         // --plugin PATH; empty: the default beside the program
  unsigned code_page = 1252;  // --codepage N
  bool leak_report = false;   // --leak-report
  bool help = false;          // -h, --help
  bool version = false;       // --version
};

using program_support::UsageError;

// Parses the arguments after the program's name.
Options parse_options(const std::vector<std::string> &arguments);

// The text that --help prints.
std::string usage_text();

// The text that --version prints.
std::string version_text();

// The line shown when a session at a terminal starts.
std::string banner_text();

}  // namespace vorel
