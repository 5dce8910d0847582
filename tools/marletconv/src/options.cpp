#include "options.h"

#include <libintl.h>

#include <charconv>
#include <cstdio>

namespace marletconv {

namespace {

// A message made from a translated format with one string in it.
std::string with(const char *format, const std::string &text) {
  const int size = std::snprintf(nullptr, 0, format, text.c_str());
  std::string message(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  std::snprintf(message.data(), message.size() + 1, format, text.c_str());
  return message;
}

unsigned parse_code_page(const std::string &text) {
  unsigned value = 0;
  const char *end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end)
    throw UsageError(with(gettext("--codepage needs a number, not \"%s\""), text));
  return value;
}

}  // namespace

Options parse_options(const std::vector<std::string> &arguments) {
  Options options;
  bool code_page_given = false;
  bool only_files = false;  // after "--"
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string &argument = arguments[i];
    // The value of an option, given as "NAME VALUE" or, for a long one, "NAME=VALUE".
    auto value_of = [&](const std::string &name, std::string &value) {
      if (argument == name) {
        if (i + 1 >= arguments.size()) throw UsageError(with(gettext("%s needs a value"), name));
        value = arguments[++i];
        return true;
      }
      if (name.size() > 2 && argument.rfind(name + "=", 0) == 0) {
        value = argument.substr(name.size() + 1);
        return true;
      }
      return false;
    };
    auto set_direction = [&](Direction direction) {
      if (options.direction && *options.direction != direction)
        throw UsageError(gettext("give either --to-latin or --to-utf8, not both"));
      options.direction = direction;
    };
    std::string value;
    if (only_files || argument.size() < 2 || argument[0] != '-') {
      options.inputs.push_back(argument);
    } else if (argument == "--") {
      only_files = true;
    } else if (argument == "-h" || argument == "--help") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--to-latin") {
      set_direction(Direction::to_latin);
    } else if (argument == "--to-utf8") {
      set_direction(Direction::to_utf8);
    } else if (argument == "--strict") {
      options.strict = true;
    } else if (value_of("--codepage", value)) {
      options.code_page = parse_code_page(value);
      code_page_given = true;
    } else if (value_of("-o", value) || value_of("--output", value)) {
      if (options.output) throw UsageError(gettext("-o may be given once"));
      if (value.empty()) throw UsageError(gettext("-o needs a file name"));
      options.output = value;
    } else {
      throw UsageError(with(gettext("unknown option \"%s\""), argument));
    }
  }
  for (const std::string &input : options.inputs)
    if (input.empty()) throw UsageError(gettext("an input file name is empty"));
  if (options.help || options.version) return options;
  if (!options.direction) throw UsageError(gettext("give --to-latin or --to-utf8"));
  if (code_page_given && *options.direction != Direction::to_utf8)
    throw UsageError(gettext("--codepage applies to --to-utf8 only"));
  return options;
}

std::string usage_text() {
  return gettext(
      "Usage: marletconv --to-latin | --to-utf8 [OPTION]... [FILE]...\n"
      "Converts each FILE (standard input when there is none, or for \"-\") line by line,\n"
      "to standard output, and tells on standard error of every line that lost text.\n"
      "\n"
      "  --to-latin      UTF-8 to Latin with utftolatin: the low 8 bits of each character\n"
      "                  of one or two bytes; other sequences are dropped\n"
      "  --to-utf8       Latin to UTF-8 with latintoutf; lines already in UTF-8 stay as\n"
      "                  they are\n"
      "  --codepage N    the code page --to-utf8 reads: 874 or 1250 to 1258 (default 1252)\n"
      "  -o, --output OUT  write to OUT, which is replaced only once it is whole\n"
      "  --strict        exit with status 1 when any text was lost (OUT is then kept)\n"
      "  -h, --help      show this help\n"
      "  --version       show the version\n"
      "\n"
      "A line ends at LF (a CR before it belongs to the line); its end is kept as it was.\n"
      "Text is lost when a character above U+00FF or a malformed sequence is dropped or\n"
      "changed, or when a zero byte cuts a line short; the first 10 such lines are shown.\n"
      "\n"
      "Exit status: 0 when everything was converted, 1 when text was lost under --strict or\n"
      "an input could not be read or the output written, 2 for a wrong command line.\n");
}

std::string version_text() {
  return "marletconv (marlet) " MARLETCONV_VERSION "\n";
}

}  // namespace marletconv
