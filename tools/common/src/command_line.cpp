/*
 * Turns a list of arguments into options, with their values and spellings, and operands.
 * parse_command_line builds getopt_long's tables from the caller's known options, then takes one
 * option per call until it returns -1; the first bad one throws UsageError, so no partial result
 * comes back. getopt_long keeps its state in the globals optind, optopt and optarg, so they are
 * read before the next call and two parses must not overlap. Messages are translated before
 * message_with fills them in, so a translation must keep the single %s.
 */
#include "command_line.h"

#include <getopt.h>
#include <libintl.h>

#include <cstdio>
#include <optional>

#include "encoding_names.h"

namespace program_support {

std::string message_with(const char *format, const std::string &text) {
  // The first call only measures. If it fails, message stays empty and the second call has room
  // for the terminator alone.
  const int size = std::snprintf(nullptr, 0, format, text.c_str());
  std::string message(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  std::snprintf(message.data(), message.size() + 1, format, text.c_str());
  return message;
}

unsigned code_page_option(const std::string &value) {
  const std::optional<unsigned> page = find_code_page(value);
  if (!page)
    throw UsageError(
        message_with(gettext("unknown code page \"%s\" (known: 874, 1250 to 1258)"), value));
  return *page;
}

namespace {

// The spelling of the option that getopt_long just took from argv, for a message.
std::string as_given(char **argv, int next, const KnownOption *known) {
  const std::string word = argv[next - 1];
  // Cuts the value off: --page=1252 gives --page. Without an equals sign, find returns npos and
  // the whole word stays.
  if (word.rfind("--", 0) == 0) return word.substr(0, word.find('='));
  return known != nullptr && known->short_name != 0 ? std::string("-") + known->short_name : word;
}

}  // namespace

ParsedCommandLine parse_command_line(const std::vector<std::string> &arguments,
                                     const std::vector<KnownOption> &known_options) {
  // getopt_long may permute its array, so it gets copies.
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  // getopt_long starts reading at index 1, so index 0 needs a placeholder.
  words.push_back("program");
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char *> argv;
  // Pointers are taken only once words is full, as growing it later could move the strings and
  // leave argv dangling.
  for (std::string &word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  // A leading ':' makes a missing value its own answer; getopt prints nothing of its own.
  std::string short_options = ":";
  std::vector<option> long_options;
  for (std::size_t i = 0; i < known_options.size(); ++i) {
    if (known_options[i].short_name != 0) {
      short_options += known_options[i].short_name;
      if (known_options[i].takes_value) short_options += ':';
    }
    // A long option returns 256 plus its index, above any character code, so the third known
    // option gives 258.
    if (known_options[i].long_name != nullptr)
      long_options.push_back({known_options[i].long_name,
                              known_options[i].takes_value ? required_argument : 0, nullptr,
                              256 + static_cast<int>(i)});
  }
  long_options.push_back({nullptr, 0, nullptr, 0});

  ParsedCommandLine parsed;
  opterr = 0;
  optind = 0;  // glibc: start afresh, as for a new command line
  const int count = static_cast<int>(argv.size() - 1);
  for (;;) {
    const int got =
        getopt_long(count, argv.data(), short_options.c_str(), long_options.data(), nullptr);
    if (got == -1) break;
    const KnownOption *known = nullptr;
    if (got >= 256) {
      known = &known_options[static_cast<std::size_t>(got - 256)];
    } else {
      for (const KnownOption &candidate : known_options)
        if (candidate.short_name != 0 && candidate.short_name == got) known = &candidate;
    }
    if (got == ':') {
      // optopt holds a short option's character. For a long option it is 256 or more, so the
      // spelling comes from argv.
      const std::string given = optopt != 0 && optopt < 256
                                    ? std::string("-") + char(optopt)
                                    : as_given(argv.data(), optind, nullptr);
      throw UsageError(message_with(gettext("%s needs a value"), given));
    }
    if (got == '?' || known == nullptr) {
      const std::string given = optopt != 0 && optopt < 256
                                    ? std::string("-") + char(optopt)
                                    : as_given(argv.data(), optind, nullptr);
      throw UsageError(message_with(gettext("unknown or ambiguous option \"%s\""), given));
    }
    parsed.options.push_back({known->id, optarg != nullptr && known->takes_value ? optarg : "",
                              as_given(argv.data(), optind, known)});
  }
  for (int i = optind; i < count; ++i) parsed.operands.push_back(argv[static_cast<std::size_t>(i)]);
  return parsed;
}

}  // namespace program_support
