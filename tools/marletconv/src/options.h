#pragma once

// The command line of marletconv: iconv's options, and the module's own two directions.

#include <optional>
#include <string>
#include <vector>

#include <command_line.h>
#include <encoding_names.h>

#include "line_conversion.h"

namespace marletconv {

using program_support::Encoding;
using program_support::UsageError;

struct Options {
  std::optional<Direction> direction;  // --to-latin, --to-utf8: the module's own rules
  // -f, -t: an exact conversion, as iconv makes it; the side not given is UTF-8.
  std::optional<Encoding> from;
  std::optional<Encoding> to;
  unsigned code_page = 1252;  // --codepage N, for --to-utf8
  // -t TO//TRANSLIT: a character TO lacks is written as glibc's iconv writes it there, when it
  // can. //IGNORE changes nothing: what cannot be converted is always left out and told of.
  bool transliterate = false;
  bool omit_invalid = false;          // -c
  bool silent = false;                // -s
  bool strict = false;                // --strict
  bool list = false;                  // -l
  std::optional<std::string> output;  // -o OUT
  std::vector<std::string> inputs;    // FILE...; "-" is standard input
  bool help = false;
  bool usage = false;  // --usage
  bool version = false;

  // An exact conversion (-f or -t) rather than one of the module's directions.
  bool exact() const { return from.has_value(); }
};

// Parses the arguments after the program's name. Throws UsageError for a command line that
// cannot be used.
Options parse_options(const std::vector<std::string> &arguments);

// What --help prints.
std::string usage_text();

// What --usage prints: the options in brief.
std::string brief_usage_text();

// What --version prints.
std::string version_text();

}  // namespace marletconv
