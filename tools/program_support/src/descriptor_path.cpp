#include "descriptor_path.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "folder_of.h"

namespace program_support {

namespace {

// The digits of text from at on, as a number; -1 unless text holds only digits there.
long number_at(const std::string &text, std::size_t at) {
  if (at >= text.size() || text.size() - at > 9) return -1;
  long number = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    number = number * 10 + (text[i] - '0');
  }
  return number;
}

// The process whose descriptor folder folder is (/proc/PID/fd or /proc/PID/task/TID/fd), or -1.
long descriptor_folder_owner(const std::string &folder) {
  char *real = realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (real == nullptr) return -1;
  const std::string path(real);
  std::free(real);
  if (path.rfind("/proc/", 0) != 0 || path.size() < 9 || path.compare(path.size() - 3, 3, "/fd"))
    return -1;
  const std::string inner = path.substr(6, path.size() - 9);  // PID or PID/task/TID
  const std::size_t task = inner.find("/task/");
  const std::string pid = task == std::string::npos ? inner : inner.substr(0, task);
  if (task != std::string::npos && number_at(inner, task + 6) < 0) return -1;
  return number_at(pid, 0);
}

}  // namespace

DescriptorPath descriptor_path(const std::string &path) {
  DescriptorPath found;
  std::string name = path;
  for (int links = 0; links < 40 && !name.empty(); ++links) {
    // The folder decides before the entry is read: an entry there is a link to the stream's
    // file, which is exactly what must not be followed.
    if (const long owner = descriptor_folder_owner(folder_of(name)); owner >= 0) {
      found.found = true;
      found.ours = owner == getpid();
      if (found.ours) found.fd = static_cast<int>(number_at(name, name.rfind('/') + 1));
      return found;
    }
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return found;
    char content[PATH_MAX];
    const ssize_t length = readlink(name.c_str(), content, sizeof content);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof content) return found;
    const std::string next(content, static_cast<std::size_t>(length));
    name = next.front() == '/' ? next : folder_of(name) + next;
  }
  return found;
}

}  // namespace program_support
