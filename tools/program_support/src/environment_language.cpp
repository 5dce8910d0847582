#include "environment_language.h"

#include <libintl.h>

#include <clocale>
#include <exception>

#include "program_folder.h"

namespace program_support {

void use_the_environments_language() noexcept {
  std::setlocale(LC_CTYPE, "");
  std::setlocale(LC_MESSAGES, "");
  try {
    if (const std::optional<std::string> folder = program_folder())
      bindtextdomain("marlet", (*folder + "/../share/locale").c_str());
  } catch (const std::exception &) {
    // No memory for the path: the system's folder it is.
  }
  textdomain("marlet");
}

}  // namespace program_support
