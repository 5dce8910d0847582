/*
 * Makes files without a name where O_TMPFILE works, and under a hidden name elsewhere. An unnamed
 * file can later be linked into a folder by name_temporary_file, which must be on the file system
 * the file was made on. Both ways draw on hidden_name and try again when a name is taken. The
 * noexcept functions turn std::bad_alloc into ENOMEM, and the caller closes the descriptor.
 */
#include "temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <new>

#include "file_io.h"

namespace program_support {

namespace {

// A name in folder that no other run of ours picks: the process, a count and the clock.
std::string hidden_name(const std::string &folder, const std::string &prefix) {
  // The count parts names made at the same clock reading: process 41 could give 41-1-500 and then
  // 41-2-500 after the prefix.
  static unsigned long made = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return folder + prefix + std::to_string(getpid()) + "-" + std::to_string(++made) + "-" +
         std::to_string(now.tv_nsec);
}

}  // namespace

bool make_temporary_file(const std::string &folder, const std::string &prefix, mode_t mode,
                         TemporaryFile &file) noexcept {
  try {
    // O_TMPFILE needs a folder to open, so "" becomes "."; the named files below keep "", which
    // leaves their names relative.
    const std::string where = folder.empty() ? "." : folder;
    file.fd = open_file(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (file.fd >= 0) {
      file.name.clear();
      return true;
    }
    // Without unnamed files (EOPNOTSUPP, EISDIR from older kernels), a named one.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = hidden_name(folder, prefix);
      // O_EXCL refuses a name that exists, even as a link, so no other file is ever opened here.
      file.fd = open_file(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (file.fd < 0 && errno == EEXIST) continue;
      if (file.fd < 0) return false;
      file.name = name;
      return true;
    }
    errno = EEXIST;
  } catch (const std::bad_alloc &) {
    errno = ENOMEM;
  }
  return false;
}

bool make_temporary_file_near(const std::string &folder, const std::string &prefix, mode_t mode,
                              TemporaryFile &file, std::string &where) noexcept {
  try {
    where = folder;
    if (make_temporary_file(where, prefix, mode, file)) return true;
    // Only a refused permission moves the file elsewhere; a full disk, say, is reported as it is.
    if (errno != EACCES && errno != EPERM) return false;
    where = temporary_folder();
    return make_temporary_file(where, prefix, mode, file);
  } catch (const std::bad_alloc &) {
    errno = ENOMEM;
    return false;
  }
}

bool name_temporary_file(const std::string &folder, const std::string &prefix,
                         TemporaryFile &file) noexcept {
  try {
    const std::string link = "/proc/self/fd/" + std::to_string(file.fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = hidden_name(folder, prefix);
      // AT_EMPTY_PATH needs a privilege; the descriptor's entry in /proc does not.
      if (linkat(file.fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0 ||
          linkat(AT_FDCWD, link.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        file.name = name;
        return true;
      }
      // errno comes from the second linkat here; only a taken name is worth another attempt.
      if (errno != EEXIST) return false;
    }
    errno = EEXIST;
  } catch (const std::bad_alloc &) {
    errno = ENOMEM;
  }
  return false;
}

std::string temporary_folder() {
  const char *folder = std::getenv("TMPDIR");
  // The final slash is needed because hidden_name joins folder and prefix without one.
  return std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/";
}

}  // namespace program_support
