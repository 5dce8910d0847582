#include "lines_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "display.h"
#include "error.h"
#include "messages.h"

namespace vorel {

namespace {

enum class Action { Open, Read, Write, Replace };

[[noreturn]] void fail(const char *function, Action action, const std::string &path,
                       int error_number) {
  const char *message = nullptr;
  switch (action) {
    case Action::Open:
      message = _("%s: Cannot open %s: %s.");
      break;
    case Action::Read:
      message = _("%s: Cannot read %s: %s.");
      break;
    case Action::Write:
      message = _("%s: Cannot write %s: %s.");
      break;
    case Action::Replace:
      message = _("%s: Cannot replace %s: %s.");
      break;
  }
  throw Error(format(message, function, quote_string(path).c_str(), std::strerror(error_number)));
}

// Closes the file on every path out of the function.
struct FileCloser {
  std::FILE *file;
  ~FileCloser() {
    if (file != nullptr) std::fclose(file);
  }
};

}  // namespace

std::vector<std::string> read_lines(const std::string &path) {
  FileCloser input{std::fopen(path.c_str(), "rb")};
  if (input.file == nullptr) fail("readlines", Action::Open, path, errno);
  std::string content;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, input.file)) > 0) content.append(buffer, got);
  if (std::ferror(input.file)) fail("readlines", Action::Read, path, errno);

  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (line.find('\0') != std::string::npos)
      throw Error(format(_("readlines: Line %zu of %s holds a NUL byte, which a string cannot "
                           "hold."),
                         lines.size() + 1, quote_string(path).c_str()));
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

namespace {

// Writes each line followed by LF to file, then flushes it to the disk; false with errno set at
// the first failure.
bool put_lines(const std::vector<std::string> &lines, std::FILE *file) {
  for (const std::string &line : lines) {
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() ||
        std::fputc('\n', file) == EOF)
      return false;
  }
  return std::fflush(file) == 0;
}

// A device, a pipe or a terminal is written where it is: replacing one with a regular file would
// be wrong, and there is no old content to keep.
void write_in_place(const std::vector<std::string> &lines, const std::string &path) {
  FileCloser output{std::fopen(path.c_str(), "wb")};
  if (output.file == nullptr) fail("writelines", Action::Open, path, errno);
  if (!put_lines(lines, output.file)) fail("writelines", Action::Write, path, errno);
  std::FILE *file = output.file;
  output.file = nullptr;
  if (std::fclose(file) != 0) fail("writelines", Action::Write, path, errno);
}

// A new file beside the target, removed again unless it has been renamed over the target.
struct TemporaryFile {
  std::string path;
  std::FILE *file = nullptr;
  bool renamed = false;
  ~TemporaryFile() {
    if (file != nullptr) std::fclose(file);
    if (!path.empty() && !renamed) unlink(path.c_str());
  }
};

// The folder that holds path, with its final slash ("" for the current folder).
std::string folder_of(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Creates a file of a name no one else uses in folder, with mode (less the umask); false with
// errno set when it cannot.
bool create_temporary(const std::string &folder, mode_t mode, TemporaryFile &temporary) {
  static unsigned long created = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::string name = folder + ".writelines-" + std::to_string(getpid()) + "-" +
                             std::to_string(++created) + "-" + std::to_string(now.tv_nsec);
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    temporary.path = name;
    temporary.file = fdopen(fd, "wb");
    if (temporary.file == nullptr) {
      const int error_number = errno;
      close(fd);
      errno = error_number;
      return false;
    }
    return true;
  }
  errno = EEXIST;
  return false;
}

}  // namespace

void write_lines(const std::vector<std::string> &lines, const std::string &path) {
  struct stat old {};
  const bool exists = stat(path.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) return write_in_place(lines, path);

  if (path.empty()) fail("writelines", Action::Open, path, ENOENT);
  // A file that we may not write stays as it is, though its folder would let us replace it.
  if (exists && access(path.c_str(), W_OK) != 0) fail("writelines", Action::Open, path, errno);
  // A link is followed, so that the file it names gets the lines and the link stays a link.
  std::string target = path;
  if (exists) {
    if (char *real = realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  // The new text goes to a file of its own in the same folder (so that the rename cannot cross
  // file systems) and replaces the old file only once it is whole: a full disk or any other
  // failure leaves the old file as it was.
  TemporaryFile temporary;
  if (!create_temporary(folder_of(target), exists ? old.st_mode & 07777 : 0666, temporary))
    fail("writelines", Action::Open, path, errno);
  if (exists) {
    // The file keeps its owner where we may give it (EPERM: a file of someone else's, which the
    // new one replaces as ours), then its exact mode, which the umask cut and a change of owner
    // may have cleared.
    const int fd = fileno(temporary.file);
    if ((fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) ||
        fchmod(fd, old.st_mode & 07777) != 0)
      fail("writelines", Action::Write, path, errno);
  }
  if (!put_lines(lines, temporary.file) || fsync(fileno(temporary.file)) != 0)
    fail("writelines", Action::Write, path, errno);
  std::FILE *file = temporary.file;
  temporary.file = nullptr;
  if (std::fclose(file) != 0) fail("writelines", Action::Write, path, errno);
  if (std::rename(temporary.path.c_str(), target.c_str()) != 0)
    fail("writelines", Action::Replace, path, errno);
  temporary.renamed = true;
}

}  // namespace vorel
