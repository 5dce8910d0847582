#include "options.h"

#include <libintl.h>

#include <cstdio>

namespace marletconv {

namespace {

using program_support::message_with;

enum Id {
  to_latin,
  to_utf8,
  from_code,
  to_code,
  code_page,
  list,
  omit,
  silent,
  strict,
  output,
  help,
  version
};

const std::vector<program_support::KnownOption> known_options = {
    {"to-latin", 0, false, to_latin},    {"to-utf8", 0, false, to_utf8},
    {"from-code", 'f', true, from_code}, {"to-code", 't', true, to_code},
    {"codepage", 0, true, code_page},    {"list", 'l', false, list},
    {nullptr, 'c', false, omit},         {"silent", 's', false, silent},
    {"strict", 0, false, strict},        {"output", 'o', true, output},
    {"help", 'h', false, help},          {"version", 0, false, version},
};

Encoding encoding_named(const program_support::ParsedOption &option) {
  const std::optional<Encoding> encoding = program_support::find_encoding(option.value);
  if (!encoding)
    throw UsageError(
        message_with(gettext("unknown encoding \"%s\" (marletconv -l lists them)"), option.value));
  return *encoding;
}

}  // namespace

Options parse_options(const std::vector<std::string> &arguments) {
  const program_support::ParsedCommandLine parsed =
      program_support::parse_command_line(arguments, known_options);
  Options options;
  bool code_page_given = false;
  std::optional<Encoding> from, to;
  for (const program_support::ParsedOption &option : parsed.options) {
    switch (option.id) {
      case to_latin:
      case to_utf8: {
        const Direction direction =
            option.id == to_latin ? Direction::to_latin : Direction::to_utf8;
        if (options.direction && *options.direction != direction)
          throw UsageError(gettext("give either --to-latin or --to-utf8, not both"));
        options.direction = direction;
        break;
      }
      case from_code:
        from = encoding_named(option);
        break;
      case to_code:
        to = encoding_named(option);
        break;
      case code_page:
        options.code_page = program_support::code_page_option(option.value);
        code_page_given = true;
        break;
      case list:
        options.list = true;
        break;
      case omit:
        options.omit_invalid = true;
        break;
      case silent:
        options.silent = true;
        break;
      case strict:
        options.strict = true;
        break;
      case output:
        if (options.output) throw UsageError(gettext("-o may be given once"));
        if (option.value.empty()) throw UsageError(gettext("-o needs a file name"));
        options.output = option.value;
        break;
      case help:
        options.help = true;
        break;
      case version:
        options.version = true;
        break;
    }
  }
  options.inputs = parsed.operands;
  for (const std::string &input : options.inputs)
    if (input.empty()) throw UsageError(gettext("an input file name is empty"));
  if (options.help || options.version || options.list) return options;
  if ((from || to) && options.direction)
    throw UsageError(gettext("give -f and -t, or --to-latin or --to-utf8, not both"));
  if (from || to) {
    options.from = from.value_or(Encoding{});
    options.to = to.value_or(Encoding{});
  } else if (!options.direction) {
    throw UsageError(gettext("give -f and -t, or --to-latin or --to-utf8"));
  }
  if (code_page_given && options.direction != Direction::to_utf8)
    throw UsageError(gettext("--codepage applies to --to-utf8 only (-f and -t name the page)"));
  return options;
}

std::string usage_text() {
  return gettext(
      "Usage: marletconv -f FROM -t TO [OPTION]... [FILE]...\n"
      "  or:  marletconv --to-latin | --to-utf8 [OPTION]... [FILE]...\n"
      "Converts each FILE (standard input when there is none, or for \"-\") line by line,\n"
      "to standard output, and tells on standard error of every line that lost text.\n"
      "\n"
      "  -f, --from-code FROM  the encoding of the input (default UTF-8)\n"
      "  -t, --to-code TO      the encoding of the output (default UTF-8): UTF-8,\n"
      "                  ISO-8859-1 (LATIN1) or a Windows page (CP1252, WINDOWS-1252, 1252;\n"
      "                  874, 1250 to 1258); every byte is converted exactly, as iconv does\n"
      "  -l, --list      list the encodings and their names\n"
      "  -c              omit what cannot be converted, without a report or a failure\n"
      "  -s, --silent    no report of the lines that lost text\n"
      "  --to-latin      UTF-8 to Latin with utftolatin, the module's rule: the low 8 bits\n"
      "                  of each character of one or two bytes; other sequences are dropped\n"
      "  --to-utf8       Latin to UTF-8 with latintoutf, the module's rule: lines already\n"
      "                  in UTF-8 stay as they are\n"
      "  --codepage N    the code page --to-utf8 reads: 874 or 1250 to 1258 (default 1252)\n"
      "  -o, --output OUT  write to OUT, which is replaced only once it is whole\n"
      "  --strict        exit with status 1 when any text was lost (OUT is then kept)\n"
      "  -h, --help      show this help\n"
      "  --version       show the version\n"
      "\n"
      "A line ends at LF (a CR before it belongs to the line); its end is kept as it was.\n"
      "Text is lost when a character the output cannot hold or a malformed sequence is\n"
      "dropped or changed, or, with --to-latin and --to-utf8, when a zero byte cuts a line\n"
      "short; the first 10 such lines are shown.\n"
      "\n"
      "Exit status: 0 when everything was converted (or -c omitted it), 1 when text was\n"
      "lost with -f and -t or under --strict, or an input could not be read or the output\n"
      "written, 2 for a wrong command line.\n");
}

std::string version_text() {
  return "marletconv (marlet) " MARLETCONV_VERSION "\n";
}

}  // namespace marletconv
