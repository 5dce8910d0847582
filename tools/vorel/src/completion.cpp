/*
 * Works out what Tab inserts from the text left of the cursor. complete decides whether that text
 * ends inside a string, gathers the matching file names or the matching names it was given, and
 * from_fits reduces them to their common beginning.
 */
#include "completion.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "name_characters.h"

namespace vorel {

namespace {

// Where the string that before ends inside starts (after its quote), or npos when it ends
// outside one. A quote doubled inside a string is one quote of its text.
std::size_t open_string_start(std::string_view before) {
  std::size_t start = std::string_view::npos;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] != '"') continue;
    if (start == std::string_view::npos) {
      start = i + 1;
    } else if (i + 1 < before.size() && before[i + 1] == '"') {
      // Steps over the second quote of a pair, which would otherwise count as the closing one.
      ++i;
    } else {
      start = std::string_view::npos;
    }
  }
  return start;
}

// typed is how many characters of each fit already stand before the cursor. With "read" and
// "ready" and 2 typed, the shared part is "read" and "ad" is inserted.
Completion from_fits(std::vector<std::string> fits, std::size_t typed, std::string_view close) {
  Completion completion;
  if (fits.empty()) return completion;
  std::sort(fits.begin(), fits.end());
  // The same name given twice must count as one fit, or it would be listed instead of completed.
  fits.erase(std::unique(fits.begin(), fits.end()), fits.end());
  std::string shared = fits.front();
  for (const std::string &fit : fits) {
    std::size_t k = 0;
    while (k < shared.size() && k < fit.size() && shared[k] == fit[k]) ++k;
    shared.resize(k);
  }
  completion.insert = shared.substr(std::min(typed, shared.size()));
  if (fits.size() == 1) {
    // A folder's string stays open, so that the path can go on.
    if (fits.front().empty() || fits.front().back() != '/') completion.insert += close;
  } else {
    completion.candidates = std::move(fits);
  }
  return completion;
}

}  // namespace

Completion complete(std::string_view before, const std::vector<std::string> &names) {
  const std::size_t string_start = open_string_start(before);
  if (string_start != std::string_view::npos) {
    const std::string typed(before.substr(string_start));
    const std::size_t slash = typed.rfind('/');
    // The slash stays with the folder: "data/lo" splits into "data/" and "lo", and "/etc" into "/"
    // and "etc".
    const std::string folder = slash == std::string::npos ? "" : typed.substr(0, slash + 1);
    const std::string start = typed.substr(folder.size());
    std::vector<std::string> fits;
    const std::unique_ptr<DIR, int (*)(DIR *)> listing(
        opendir(folder.empty() ? "." : folder.c_str()), closedir);
    // A folder that cannot be opened completes to nothing, without an error.
    if (!listing) return {};
    while (const dirent *entry = readdir(listing.get())) {
      const std::string name = entry->d_name;
      if (name == "." || name == ".." || name.compare(0, start.size(), start) != 0) continue;
      // Files that start with a dot only when the dot was typed.
      if (name[0] == '.' && start.empty()) continue;
      struct stat status {};
      // stat follows links, so a link to a folder counts as one; an entry it fails on is taken for
      // a file.
      const bool is_folder = stat((folder + name).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
      fits.push_back(name + (is_folder ? "/" : ""));
    }
    return from_fits(std::move(fits), start.size(), "\"");
  }
  std::size_t start = before.size();
  while (start > 0 && is_name_char(before[start - 1])) --start;
  const std::string_view typed = before.substr(start);
  // Nothing typed offers nothing, and a leading digit means a number, not a name.
  if (typed.empty() || (typed[0] >= '0' && typed[0] <= '9')) return {};
  std::vector<std::string> fits;
  for (const std::string &name : names)
    if (name.compare(0, typed.size(), typed) == 0) fits.push_back(name);
  return from_fits(std::move(fits), typed.size(), "");
}

}  // namespace vorel
