#include "plugin_name.h"

namespace vorel {

std::string plugin_entry_name(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (base.substr(0, 3) == "lib") base.remove_prefix(3);
  // Everything from the first dot: libx.so and libx.so.1 both name x.
  const std::size_t dot = base.find('.');
  if (dot != std::string_view::npos) base = base.substr(0, dot);
  return std::string(base) + "_";
}

}  // namespace vorel
