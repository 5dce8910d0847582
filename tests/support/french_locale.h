#pragma once

// A French UTF-8 locale for tests of translated messages: the system's when it has one, else one
// compiled with localedef (from the locales package's sources) into a temporary folder that
// LOCPATH must then name. Empty when neither works, and the test is skipped.

#include <langinfo.h>
#include <locale.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "temporary_directory.h"

namespace marlet_test {

struct FrenchLocale {
  std::string name;     // for LC_ALL; empty when there is none
  std::string locpath;  // for LOCPATH; empty for the system's own
};

// True when name under locpath is a locale that writes 1.5 as "1,5".
inline bool writes_decimal_comma(const std::string &name, const std::string &locpath) {
  const char *was = getenv("LOCPATH");
  const std::string saved = was != nullptr ? was : "";
  if (locpath.empty())
    unsetenv("LOCPATH");
  else
    setenv("LOCPATH", locpath.c_str(), 1);
  locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), nullptr);
  const bool comma = locale != nullptr && std::string(nl_langinfo_l(RADIXCHAR, locale)) == ",";
  if (locale != nullptr) freelocale(locale);
  if (was != nullptr)
    setenv("LOCPATH", saved.c_str(), 1);
  else
    unsetenv("LOCPATH");
  return comma;
}

// Made once per test program; the compiled locale stays in the temporary folder.
inline const FrenchLocale &french_locale() {
  static const FrenchLocale found = [] {
    for (const char *name : {"fr_FR.UTF-8", "fr_FR.utf8"})
      if (writes_decimal_comma(name, "")) return FrenchLocale{name, ""};
    // Removed when the test program ends.
    struct Folder {
      std::filesystem::path path = std::filesystem::path(temporary_directory()) /
                                   ("marlet-locale-" + std::to_string(getpid()));
      ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
      }
    };
    static const Folder made;
    const std::filesystem::path &folder = made.path;
    std::filesystem::create_directories(folder);
    const std::string command =
        "localedef -i fr_FR -f UTF-8 '" + (folder / "fr_FR.UTF-8").string() + "' >/dev/null 2>&1";
    // localedef warns, and may exit 1, over details of the sources that do not matter here.
    (void)std::system(command.c_str());
    if (writes_decimal_comma("fr_FR.UTF-8", folder.string()))
      return FrenchLocale{"fr_FR.UTF-8", folder.string()};
    return FrenchLocale{};
  }();
  return found;
}

}  // namespace marlet_test
