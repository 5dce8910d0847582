#pragma once

// The command form of help, clear and who that numerical prompts take: "help utf8tolatin" and
// "clear x y" for help("utf8tolatin") and clear("x", "y").

#include <optional>
#include <string>
#include <string_view>

namespace vorel {

// The line as a call when it is help, clear or who followed by names (and perhaps ";");
// otherwise the line as it is.
std::string command_form(const std::string &line);

// A program's text with each such line made a call; nothing when it has none, so that a
// large program is not copied for nothing.
std::optional<std::string> command_forms_as_calls(std::string_view source);

}  // namespace vorel
