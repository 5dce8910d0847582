#pragma once

// Messages in the environment's language.

namespace program_support {

// Takes the character encoding and the messages' language from the environment, and the
// project's catalogs from beside the program (PREFIX/bin/../share/locale, laid out the same in
// the build tree), so that any prefix works; numbers stay as in C. Without the program's own path
// the catalogs are looked for in the system's folder.
void use_the_environments_language() noexcept;

}  // namespace program_support
