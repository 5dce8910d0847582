#pragma once

#include <string>
#include <string_view>

namespace vorel {

// The name of a plug-in's entry: its file's base name without "lib" and without extension,
// then "_". ".../libmarletbridge.so" -> "marletbridge_".
std::string plugin_entry_name(std::string_view path);

}  // namespace vorel
