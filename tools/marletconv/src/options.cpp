/*
 * Turns marletconv's arguments into a checked Options value and supplies the help, brief usage and
 * version texts. A table gives each option an id, the shared command line parser hands the ids
 * back with their values, and parse_options switches on them in the order given. Rules that
 * involve several options run after that loop, so the order of the arguments does not matter to
 * them. Every rejected command line leaves as a UsageError with a translated message.
 */
#include "options.h"

#include <libintl.h>

#include <cstdio>

#include <message_format.h>

namespace marletconv {

namespace {

// These ids tie a row of known_options to its case in parse_options. A new option needs an id, a
// row and a case, and a line in both usage texts.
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
  usage,
  version
};

// The boolean is true for the options whose value parse_options reads. A null long name or a 0
// letter means the option has only the other form: -c has no long name, --strict no letter.
const std::vector<program_support::KnownOption> known_options = {
    {"to-latin", 0, false, to_latin},    {"to-utf8", 0, false, to_utf8},
    {"from-code", 'f', true, from_code}, {"to-code", 't', true, to_code},
    {"codepage", 0, true, code_page},    {"list", 'l', false, list},
    {nullptr, 'c', false, omit},         {"silent", 's', false, silent},
    {"strict", 0, false, strict},        {"output", 'o', true, output},
    {"help", 'h', false, help},          {"usage", 0, false, usage},
    {"version", 'V', false, version},
};

// An encoding's name, and iconv's suffixes after it: "//TRANSLIT", "//IGNORE", both, or both
// in one ("//TRANSLIT,IGNORE"); transliterate is set for TRANSLIT.
Encoding encoding_named(const program_support::ParsedOption &option, bool &transliterate) {
  // Sets transliterate but never clears it, so the caller must pass it in as false.
  const std::string &value = option.value;
  const std::size_t suffixes = value.find("//");
  // Without "//" the position is npos and the whole value is looked up as the name.
  const std::optional<Encoding> encoding =
      program_support::find_encoding(std::string_view(value).substr(0, suffixes));
  bool known = encoding.has_value();
  // Splits at each comma or slash. For "CP1252//TRANSLIT,IGNORE" it starts at 6, finds empty words
  // at 6 and 7, TRANSLIT at 8 and IGNORE at 17, then ends with at as npos. The size test ends it
  // after a trailing separator, as in "UTF-8//".
  for (std::size_t at = suffixes; known && at != std::string::npos && at < value.size();) {
    const std::size_t end = value.find_first_of(",/", at);
    const std::string word = value.substr(at, end == std::string::npos ? end : end - at);
    if (program_support::same_name(word, "TRANSLIT"))
      transliterate = true;
    else if (!word.empty() && !program_support::same_name(word, "IGNORE"))
      known = false;
    at = end == std::string::npos ? end : end + 1;
  }
  // An unknown suffix is refused like an unknown name, and the message quotes the whole value.
  // Past this point the optional is known to hold an encoding.
  if (!known)
    throw UsageError(program_support::format(
        gettext("unknown encoding \"%s\" (marletconv -l lists them)"), value.c_str()));
  return *encoding;
}

}  // namespace

Options parse_options(const std::vector<std::string> &arguments) {
  const program_support::ParsedCommandLine parsed =
      program_support::parse_command_line(arguments, known_options);
  Options options;
  // Needed because an explicit --codepage=1252 leaves the same value as the default.
  bool code_page_given = false;
  std::optional<Encoding> from, to;
  for (const program_support::ParsedOption &option : parsed.options) {
    switch (option.id) {
      case to_latin:
      case to_utf8: {
        const Direction direction =
            option.id == to_latin ? Direction::to_latin : Direction::to_utf8;
        // Repeating the same direction is accepted; only the opposite one is refused.
        if (options.direction && *options.direction != direction)
          throw UsageError(gettext("give either --to-latin or --to-utf8, not both"));
        options.direction = direction;
        break;
      }
      case from_code: {
        // As iconv: the suffixes mean nothing on the input's side.
        bool unused = false;
        from = encoding_named(option, unused);
        break;
      }
      case to_code:
        // The last -t wins as a whole: after "-t CP1252//TRANSLIT -t CP1250" nothing is
        // transliterated.
        options.transliterate = false;
        to = encoding_named(option, options.transliterate);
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
        // Unlike -f, -t and --codepage, where a later value replaces the earlier one, a second -o
        // is an error.
        if (options.output) throw UsageError(gettext("-o may be given once"));
        if (option.value.empty()) throw UsageError(gettext("-o needs a file name"));
        options.output = option.value;
        break;
      case help:
        options.help = true;
        break;
      case usage:
        options.usage = true;
        break;
      case version:
        options.version = true;
        break;
    }
  }
  options.inputs = parsed.operands;
  for (const std::string &input : options.inputs)
    if (input.empty()) throw UsageError(gettext("an input file name is empty"));
  // Requests for information skip the checks below, so --help works without a conversion being
  // named. Errors found above still count, even with --help. The encodings from -f and -t are not
  // stored on this path.
  if (options.help || options.usage || options.version || options.list) return options;
  if ((from || to) && options.direction)
    throw UsageError(gettext("give -f and -t, or --to-latin or --to-utf8, not both"));
  // Both sides are filled even when one was given, because exact() looks at from alone: "-t
  // CP1252" must set from too. After this chain either the two encodings or the direction is set,
  // never both.
  if (from || to) {
    options.from = from.value_or(Encoding{});
    options.to = to.value_or(Encoding{});
  } else if (!options.direction) {
    throw UsageError(gettext("give -f and -t, or --to-latin or --to-utf8"));
  }
  if (options.strict && options.omit_invalid)
    throw UsageError(
        gettext("give --strict or -c, not both: one fails on a loss, the other "
                "asks for it"));
  // An empty direction also compares unequal to to_utf8, so this refuses --codepage with -f or -t
  // as well as with --to-latin.
  if (code_page_given && options.direction != Direction::to_utf8)
    throw UsageError(gettext("--codepage applies to --to-utf8 only (-f and -t name the page)"));
  return options;
}

// The whole text is one gettext key, so changing any character of it makes existing translations
// miss and the English appear until they are updated.
std::string usage_text() {
  // Every line within 80 columns, in every language.
  return gettext(
      "Usage: marletconv -f FROM -t TO [OPTION]... [FILE]...\n"
      "  or:  marletconv --to-latin | --to-utf8 [OPTION]... [FILE]...\n"
      "Converts each FILE (standard input when there is none, or for \"-\") line by\n"
      "line to standard output, and tells on standard error of every line that lost\n"
      "text.\n"
      "\n"
      "  -f, --from-code=FROM  the input's encoding (default UTF-8)\n"
      "  -t, --to-code=TO      the output's encoding (default UTF-8); each byte is\n"
      "                        converted exactly, as iconv does; TO//TRANSLIT writes a\n"
      "                        character TO lacks as iconv does (\"EUR\" for the euro),\n"
      "                        TO//IGNORE is accepted: what cannot be converted is\n"
      "                        always left out and told of\n"
      "  -l, --list            list the encodings and their names (UTF-8, ISO-8859-1,\n"
      "                        ISO-8859-15, ASCII, UTF-16, UTF-16LE, UTF-16BE, CP874,\n"
      "                        CP1250 to CP1258)\n"
      "  --to-latin            UTF-8 to Latin with utftolatin, the module's rule: the\n"
      "                        low 8 bits of each character of one or two bytes; other\n"
      "                        sequences are dropped\n"
      "  --to-utf8             Latin to UTF-8 with latintoutf, the module's rule: lines\n"
      "                        already in UTF-8 stay as they are\n"
      "  --codepage=N          the code page --to-utf8 reads: 874 or 1250 to 1258\n"
      "                        (default 1252)\n"
      "  -c                    omit what cannot be converted, without a report, and\n"
      "                        end with status 0\n"
      "  -s, --silent          no report of the lines that lost text\n"
      "  -o, --output=OUT      write to OUT, which is replaced only once it is whole\n"
      "  --strict              keep OUT as it was when any text was lost\n"
      "  -h, --help            show this help\n"
      "  --usage               show the options in brief\n"
      "  -V, --version         show the version\n"
      "\n"
      "A line ends at LF (a CR before it belongs to the line); its end is kept.\n"
      "Text is lost when a character the output cannot hold or a malformed sequence\n"
      "is dropped or changed, or, with --to-latin and --to-utf8, when a zero byte cuts\n"
      "a line short; the first 10 such lines are shown.\n"
      "\n"
      "Exit status, the same in every mode: 0 when everything was converted (or -c\n"
      "omitted it), 1 when text was lost, an input could not be read (the others are\n"
      "converted) or the output written, 2 for a wrong command line.\n");
}

// Not passed through gettext, so it reads the same in every language.
std::string brief_usage_text() {
  return "Usage: marletconv [-cshlV] [-f FROM] [-t TO[//TRANSLIT][//IGNORE]] [-o OUT]\n"
         "            [--from-code=FROM] [--to-code=TO] [--to-latin] [--to-utf8]\n"
         "            [--codepage=N] [--list] [--silent] [--strict] [--output=OUT]\n"
         "            [--help] [--usage] [--version] [FILE...]\n";
}

// MARLETCONV_VERSION has to be a string literal, since it is joined to its neighbours at compile
// time.
std::string version_text() {
  return "marletconv (marlet) " MARLETCONV_VERSION "\n";
}

}  // namespace marletconv
