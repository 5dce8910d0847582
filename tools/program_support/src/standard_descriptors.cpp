#include "standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace program_support {

void keep_standard_descriptors_open() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free descriptor, which is fd: the lower ones are open by now.
    const int opened = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

bool messages_reached_standard_error() noexcept {
  return std::fflush(stderr) == 0 && !std::ferror(stderr);
}

}  // namespace program_support
