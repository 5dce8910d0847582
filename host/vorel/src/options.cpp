/*
 * Turns the command line into an Options record in one pass from left to right, and supplies the
 * help and version texts. Anything malformed is thrown as UsageError, which main prints before it
 * exits with status 2. Only the form of the arguments is judged: no file is opened and no code
 * page looked up. Options and the file name may come in any order, so the kind of input is settled
 * after the last argument has been read.
 */
#include "options.h"

#include <charconv>

#include "messages.h"

#ifndef MARLET_VERSION
#error "MARLET_VERSION is set by the build"
#endif

namespace vorel {

namespace {

unsigned parse_code_page(const std::string &text) {
  unsigned value = 0;
  const char *end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  // from_chars skips no spaces and takes no sign, and stops at the first character that is not a
  // digit: "1252x" leaves result.ptr at the x, short of end, and is refused. A number too large
  // for unsigned sets result.ec.
  if (text.empty() || result.ec != std::errc() || result.ptr != end)
    throw UsageError(format(_("--codepage needs a number, not \"%s\""), text.c_str()));
  return value;
}

}  // namespace

Options parse_options(const std::vector<std::string> &arguments) {
  Options options;
  // Kept apart from options.code because -e with an empty string is still a program, one that does
  // nothing.
  bool have_code = false;
  bool only_files = false;  // after "--"
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string &argument = arguments[i];
    // The value of an option, given as "--name VALUE" or "--name=VALUE".
    auto value_of = [&](const std::string &name, std::string &value) {
      if (argument == name) {
        if (i + 1 >= arguments.size())
          throw UsageError(format(_("%s needs a value"), name.c_str()));
        // i is captured by reference, so the loop steps past the value. It is taken as it stands,
        // even with a leading dash: "--plugin --help" names a plug-in called "--help".
        value = arguments[++i];
        return true;
      }
      // Matches at position 0 only, so "--plugin=a=b" gives "a=b", while "--plugins" matches
      // neither form and ends as an unknown option.
      if (argument.rfind(name + "=", 0) == 0) {
        value = argument.substr(name.size() + 1);
        return true;
      }
      return false;
    };
    std::string value;
    // A lone "-" is too short to be an option and is taken as the file name, as is everything
    // after "--".
    if (!only_files && argument.size() > 1 && argument[0] == '-') {
      if (argument == "--") {
        only_files = true;
      } else if (argument == "-h" || argument == "--help") {
        options.help = true;
      } else if (argument == "--version") {
        options.version = true;
      } else if (argument == "--leak-report") {
        options.leak_report = true;
      } else if (argument == "-e") {
        if (i + 1 >= arguments.size()) throw UsageError(_("-e needs the code to run"));
        // One program: each piece starts on a line of its own, so that a line number in an
        // error counts through all of them.
        if (have_code) options.code += '\n';
        options.code += arguments[++i];
        have_code = true;
      } else if (value_of("--plugin", value)) {
        // main reads an empty plugin as a request for the default path, so an explicit empty value
        // is refused here.
        if (value.empty()) throw UsageError(_("--plugin needs a path"));
        options.plugin = value;
      } else if (value_of("--codepage", value)) {
        options.code_page = parse_code_page(value);
      } else {
        throw UsageError(format(_("unknown option \"%s\""), argument.c_str()));
      }
      continue;
    }
    if (!options.file.empty()) throw UsageError(_("only one program file can be run"));
    // An empty name would pass for no file at all, both in the test above and in the choice after
    // the loop.
    if (argument.empty()) throw UsageError(_("the program file name is empty"));
    options.file = argument;
  }
  if (have_code && !options.file.empty()) throw UsageError(_("give either -e CODE or a FILE"));
  // With neither code nor a file, input keeps the value that Options starts with.
  if (have_code)
    options.input = Options::Input::Code;
  else if (!options.file.empty())
    options.input = Options::Input::File;
  return options;
}

// The code pages listed here also appear in main's error message, so the two change together.
std::string usage_text() {
  return _(
      "Usage: vorel [OPTION]... [FILE]\n"
      "Runs vorel statements from FILE, from -e CODE, or from standard input (with a prompt\n"
      "when it is a terminal). Offers utf8tolatin and latintoutf8 through the plug-in.\n"
      "\n"
      "  -e CODE          run CODE; given more than once, each runs in turn\n"
      "  --codepage N     active ANSI code page: 874 or 1250 to 1258 (default 1252)\n"
      "  --plugin PATH    load the plug-in from PATH (default: ../lib/libmarletbridge.so.1\n"
      "                   beside the program)\n"
      "  --leak-report    at exit, list the host blocks still allocated; status 1 if any\n"
      "  -h, --help       show this help\n"
      "  --version        show the version\n"
      "\n"
      "FILE - reads the program from standard input, without a prompt. An error in a\n"
      "program starts with FILE:LINE:COLUMN:, where FILE is -e for -e CODE and - for\n"
      "standard input.\n"
      "\n"
      "Exit status: 0 when everything ran, 1 when a statement failed (except at the prompt),\n"
      "output could not be written, the plug-in could not be loaded or blocks leaked, 2 for a\n"
      "wrong command line.\n");
}

// The version fills a %s, so the build has to define it as a quoted string.
std::string version_text() {
  return format(_("vorel (marlet) %s\n"), MARLET_VERSION);
}

}  // namespace vorel
