/*
 * Rewrites lines such as "clear x y" into calls before the language sees them. command_form splits
 * one line into words and hands it back unchanged at the first sign of anything else;
 * command_forms_as_calls runs it over the lines of a program that pass a cheap test of their first
 * characters.
 */
#include "command_form.h"

#include <algorithm>
#include <vector>

#include "name_characters.h"

namespace vorel {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string command_form(const std::string &line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  bool quiet = false;
  while (i < line.size()) {
    if (is_blank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == ';') {
      quiet = true;
      ++i;
      continue;
    }
    // After a ";" only blanks and more semicolons may follow, so "clear x; y = 1" stays as it is.
    if (quiet || !is_name_start(line[i])) return line;
    // Words are apart: "help(x)" and "help =" are left to the language.
    if (!words.empty() && !is_blank(line[i - 1])) return line;
    const std::size_t start = i;
    while (i < line.size() && is_name_char(line[i])) ++i;
    if (i < line.size() && !is_blank(line[i]) && line[i] != ';') return line;
    words.push_back(line.substr(start, i - start));
  }
  // A lone word needs no rewriting: the language itself calls a function named without arguments.
  if (words.size() < 2) return line;
  if (words[0] != "help" && words[0] != "clear" && words[0] != "who") return line;
  std::string call = words[0] + "(";
  // "clear x y;" becomes clear("x", "y"); and a line feed.
  for (std::size_t k = 1; k < words.size(); ++k) call += (k > 1 ? ", \"" : "\"") + words[k] + "\"";
  call += quiet ? ");\n" : ")\n";
  return call;
}

// The result stays unset until a line changes; then the text before that line is copied and every
// later line appended. Each line remains one line, so line numbers in errors still hold.
std::optional<std::string> command_forms_as_calls(std::string_view source) {
  std::optional<std::string> result;
  std::size_t start = 0;
  while (start < source.size()) {
    const std::size_t end = std::min(source.find('\n', start), source.size());
    const std::string_view line = source.substr(start, end - start);
    std::size_t first = line.find_first_not_of(" \t");
    const bool may_be = first != std::string_view::npos &&
                        (line.substr(first, 5) == "help " || line.substr(first, 5) == "help\t" ||
                         line.substr(first, 6) == "clear " || line.substr(first, 6) == "clear\t");
    const std::string made = may_be ? command_form(std::string(line)) : std::string();
    if (may_be && made != line) {
      if (!result) result.emplace(source.substr(0, start));
      *result += made;
      // Drops the line feed that command_form adds; the source's own is put back below, if it had
      // one.
      if (!made.empty() && made.back() == '\n') result->pop_back();
    } else if (result) {
      *result += line;
    }
    if (result && end < source.size()) *result += '\n';
    start = end + 1;
  }
  return result;
}

}  // namespace vorel
