/*
 * Turns the command line into an Options value and supplies the usage, version and banner texts. A
 * shared parser splits the arguments against a table of known options; parse_options then walks
 * the results in order, folds them into one Options and rejects combinations that make no sense by
 * throwing UsageError. Help and version only set flags here, so a bad command line is still
 * reported when either is given.
 */
#include "options.h"

#include <optional>

#include <encoding_names.h>

#include "messages.h"

#ifndef MARLET_VERSION
#error "MARLET_VERSION is set by the build"
#endif

namespace vorel {

namespace {

enum Id { code, code_page, plugin, leak_report, help, version };

// Each row holds the long name or null, the short letter or 0, whether a value follows, and the Id
// that the switch in parse_options tests.
const std::vector<program_support::KnownOption> known_options = {
    {nullptr, 'e', true, code},  {"codepage", 0, true, code_page},
    {"plugin", 0, true, plugin}, {"leak-report", 0, false, leak_report},
    {"help", 'h', false, help},  {"version", 0, false, version},
};

}  // namespace

Options parse_options(const std::vector<std::string> &arguments) {
  const program_support::ParsedCommandLine parsed =
      program_support::parse_command_line(arguments, known_options);
  Options options;
  // Kept apart from options.code, which stays empty after -e '' although code was given.
  bool have_code = false;
  for (const program_support::ParsedOption &option : parsed.options) {
    switch (option.id) {
      case code:
        // One program: each piece starts on a line of its own, so that a line number in an
        // error counts through all of them.
        if (have_code) options.code += '\n';
        options.code += option.value;
        have_code = true;
        break;
      case code_page:
        options.code_page = program_support::code_page_option(option.value);
        break;
      case plugin:
        // An empty path would otherwise pass for no --plugin at all, and main would load the
        // default.
        if (option.value.empty()) throw UsageError(_("--plugin needs a path"));
        options.plugin = option.value;
        break;
      case leak_report:
        options.leak_report = true;
        break;
      case help:
        options.help = true;
        break;
      case version:
        options.version = true;
        break;
    }
  }
  if (parsed.operands.size() > 1) throw UsageError(_("only one program file can be run"));
  if (!parsed.operands.empty()) {
    // Below, an empty options.file means that no file was named, so an empty operand must stop
    // here.
    if (parsed.operands.front().empty()) throw UsageError(_("the program file name is empty"));
    options.file = parsed.operands.front();
  }
  if (have_code && !options.file.empty()) throw UsageError(_("give either -e CODE or a FILE"));
  // With neither, input keeps its initial value. A FILE of "-" counts as a file here; main later
  // reads standard input for it, without a prompt.
  if (have_code)
    options.input = Options::Input::code;
  else if (!options.file.empty())
    options.input = Options::Input::file;
  return options;
}

std::string usage_text() {
  // Every line within 80 columns, in every language.
  return _(
      "Usage: vorel [OPTION]... [FILE]\n"
      "Runs vorel statements from FILE, from -e CODE, or from standard input (with a\n"
      "prompt when it is a terminal). Offers utf8tolatin and latintoutf8 through the\n"
      "plug-in.\n"
      "\n"
      "  -e CODE          run CODE; given more than once, each runs in turn\n"
      "  --codepage N     active ANSI code page: 874 or 1250 to 1258, or CPN,\n"
      "                   WINDOWS-N (default 1252)\n"
      "  --plugin PATH    load the plug-in from PATH (default:\n"
      "                   ../lib/libmarletbridge.so.1 beside the program)\n"
      "  --leak-report    at exit, list the host blocks still allocated; status 1 if\n"
      "                   any\n"
      "  -h, --help       show this help\n"
      "  --version        show the version\n"
      "\n"
      "FILE - reads the program from standard input, without a prompt. An error in a\n"
      "program starts with FILE:LINE:COLUMN:, where FILE is -e for -e CODE and - for\n"
      "standard input. At the prompt, \"help\" lists the functions and \"help NAME\"\n"
      "tells of one.\n"
      "\n"
      "Exit status: 0 when everything ran, 1 when a statement failed (except at the\n"
      "prompt), output could not be written, the plug-in could not be loaded or blocks\n"
      "leaked, 2 for a wrong command line.\n");
}

std::string version_text() {
  return format(_("vorel (marlet) %s\n"), MARLET_VERSION);
}

// The version is an argument rather than part of the message, so translations survive a change of
// version.
std::string banner_text() {
  return format(_("vorel %s: \"help\" lists the functions, \"help NAME\" tells of one, \"quit\" "
                  "ends.\n"),
                MARLET_VERSION);
}

}  // namespace vorel
