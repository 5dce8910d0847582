#include "command_line.h"

#include <getopt.h>
#include <libintl.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "encoding_names.h"
#include "message_format.h"

namespace program_support {

unsigned code_page_option(const std::string &value) {
  const std::optional<unsigned> page = find_code_page(value);
  if (!page)
    throw UsageError(format(gettext("unknown code page \"%s\" (known: %s)"), value.c_str(),
                            known_code_pages().c_str()));
  return *page;
}

namespace {

// The spelling of the option that getopt_long just took from argv, for a message.
std::string as_given(char **argv, int next, const KnownOption *known) {
  const std::string word = argv[next - 1];
  if (word.rfind("--", 0) == 0) return word.substr(0, word.find('='));
  return known != nullptr && known->short_name != 0 ? std::string("-") + known->short_name : word;
}

const KnownOption *find_long(const std::vector<KnownOption> &known_options,
                             const std::string &name) {
  for (const KnownOption &known : known_options)
    if (known.long_name != nullptr && name == known.long_name) return &known;
  return nullptr;
}

const KnownOption *find_short(const std::vector<KnownOption> &known_options, int name) {
  for (const KnownOption &known : known_options)
    if (known.short_name != 0 && known.short_name == name) return &known;
  return nullptr;
}

// Words as getopt_long should see them: a beginning of a long name that only one option taking
// a value fits, when a value follows it ("--to=LATIN1" beside --to-latin, which takes none), is
// written out. Throws UsageError for a beginning that more than one option fits, naming them.
std::vector<std::string> resolved_words(const std::vector<std::string> &arguments,
                                        const std::vector<KnownOption> &known_options) {
  std::vector<std::string> words;
  bool value_next = false;  // the word is the value of the option before it
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string &word = arguments[i];
    if (value_next || word == "--" || word.size() < 2 || word[0] != '-') {
      words.push_back(word);
      if (word == "--" && !value_next) {
        words.insert(words.end(), arguments.begin() + static_cast<long>(i) + 1, arguments.end());
        break;
      }
      value_next = false;
      continue;
    }
    if (word[1] != '-') {
      // Short options: the first that takes a value takes the rest of the word or the next.
      for (std::size_t k = 1; k < word.size(); ++k) {
        const KnownOption *known = find_short(known_options, word[k]);
        if (known != nullptr && known->takes_value) {
          value_next = k + 1 == word.size();
          break;
        }
      }
      words.push_back(word);
      continue;
    }
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(2, equals == std::string::npos ? equals : equals - 2);
    const KnownOption *exact = find_long(known_options, name);
    std::vector<const KnownOption *> candidates;
    if (exact != nullptr) {
      candidates.push_back(exact);
    } else {
      for (const KnownOption &known : known_options)
        if (known.long_name != nullptr && std::string(known.long_name).rfind(name, 0) == 0)
          candidates.push_back(&known);
      if (candidates.size() > 1 && equals != std::string::npos) {
        std::erase_if(candidates, [](const KnownOption *known) { return !known->takes_value; });
      }
    }
    if (candidates.size() > 1) {
      std::string names;
      for (const KnownOption *known : candidates) names += std::string(" --") + known->long_name;
      throw UsageError(
          format(gettext("option \"%s\" is ambiguous; it may be:"), ("--" + name).c_str()) + names);
    }
    if (candidates.size() == 1) {
      words.push_back("--" + std::string(candidates[0]->long_name) +
                      (equals == std::string::npos ? "" : word.substr(equals)));
      value_next = candidates[0]->takes_value && equals == std::string::npos;
    } else {
      words.push_back(word);
    }
  }
  return words;
}

}  // namespace

ParsedCommandLine parse_command_line(const std::vector<std::string> &arguments,
                                     const std::vector<KnownOption> &known_options) {
  // getopt_long may permute its array, so it gets copies.
  std::vector<std::string> words = {"program"};
  const std::vector<std::string> resolved = resolved_words(arguments, known_options);
  words.insert(words.end(), resolved.begin(), resolved.end());
  std::vector<char *> argv;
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
    const KnownOption *known = got >= 256 ? &known_options[static_cast<std::size_t>(got - 256)]
                                          : find_short(known_options, got);
    if (got == ':') {
      const std::string given = optopt != 0 && optopt < 256
                                    ? std::string("-") + char(optopt)
                                    : as_given(argv.data(), optind, nullptr);
      throw UsageError(format(gettext("%s needs a value"), given.c_str()));
    }
    if (got == '?' || known == nullptr) {
      const std::string given = optopt != 0 && optopt < 256
                                    ? std::string("-") + char(optopt)
                                    : as_given(argv.data(), optind, nullptr);
      throw UsageError(format(gettext("unknown option \"%s\""), given.c_str()));
    }
    parsed.options.push_back({known->id, optarg != nullptr && known->takes_value ? optarg : "",
                              as_given(argv.data(), optind, known)});
  }
  for (int i = optind; i < count; ++i) parsed.operands.push_back(argv[static_cast<std::size_t>(i)]);
  return parsed;
}

}  // namespace program_support
