#pragma once

// Command lines parsed with getopt_long, as their users already type them: options and operands
// in any order, "--" before operands that start with "-", "-oFILE" and "-o FILE", "--name=VALUE"
// and "--name VALUE", and any unambiguous beginning of a long name (with "=VALUE", a beginning
// that only one option taking a value fits).

#include <stdexcept>
#include <string>
#include <vector>

namespace program_support {

// A command line that cannot be used; the message names the fault (translated).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct KnownOption {
  const char *long_name;  // null when there is only the short form
  char short_name;        // 0 when there is only the long form
  bool takes_value;
  int id;  // what the parser hands back for it
};

struct ParsedOption {
  int id;
  std::string value;  // empty for an option that takes none
  std::string given;  // as the user wrote it ("-o", "--output"), for messages
};

struct ParsedCommandLine {
  std::vector<ParsedOption> options;  // in the order given
  std::vector<std::string> operands;
};

// The single-byte Windows page that an option's value names ("1252", "CP1252", "WINDOWS-1252");
// throws UsageError for another value.
unsigned code_page_option(const std::string &value);

// Parses arguments (without the program's name). Throws UsageError for an unknown option, an
// ambiguous one (naming the options it may be), or one that lacks its value.
ParsedCommandLine parse_command_line(const std::vector<std::string> &arguments,
                                     const std::vector<KnownOption> &known_options);

}  // namespace program_support
