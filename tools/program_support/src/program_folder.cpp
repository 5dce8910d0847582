/*
 * Reads the link /proc/self/exe and cuts its target at the last slash: /usr/bin/tool gives
 * /usr/bin.
 */
#include "program_folder.h"

#include <limits.h>
#include <unistd.h>

namespace program_support {

std::optional<std::string> program_folder() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return std::nullopt;
  // readlink writes no terminating null, so length bounds the text.
  std::string path(self, static_cast<std::size_t>(length));
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace program_support
