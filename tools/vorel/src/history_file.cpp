#include "history_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <file_io.h>
#include <folder_of.h>
#include <temporary_file.h>

namespace vorel {

namespace {

// What libedit writes first, and looks for before it reads a line of the file.
constexpr char cookie[] = "_HiStOrY_V2_\n";

bool lock(int fd) {
  return program_support::retried_on_interrupt([&] { return flock(fd, LOCK_EX); }) == 0;
}

bool read_all(int fd, std::string &content) {
  return lseek(fd, 0, SEEK_SET) == 0 && program_support::read_to_end(fd, content);
}

}  // namespace

std::string HistoryFile::encoded(const std::string &line) {
  std::string form;
  form.reserve(line.size());
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 0x7F || byte == '\\') {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      form += escape;
    } else {
      form += c;
    }
  }
  return form;
}

void HistoryFile::make_folders() const {
  // For the user alone: what was typed may be private.
  for (std::size_t slash = path_.find('/', 1); slash != std::string::npos;
       slash = path_.find('/', slash + 1))
    mkdir(path_.substr(0, slash).c_str(), 0700);
}

int HistoryFile::open_for_loading() const {
  const int fd = program_support::open_file(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    program_support::close_file(fd);
    return -1;
  }
  return fd;
}

bool HistoryFile::append(const std::string &line) const {
  make_folders();
  const std::string entry = encoded(line) + "\n";
  // The folder is locked, not the file: a cut replaces the file, and the lock must outlive it.
  const std::string folder = program_support::folder_of(path_);
  const int folder_fd =
      program_support::open_file(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd < 0) return false;
  bool written = false;
  if (lock(folder_fd)) {
    const int fd = program_support::open_file(
        path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat status {};
    if (fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
      const std::string text = status.st_size == 0 ? cookie + entry : entry;
      written = program_support::write_all(fd, text.data(), text.size());
      // Not half a line: what was there stays, and nothing after it.
      if (!written)
        program_support::truncate_file(fd, status.st_size);
      else
        trim(fd);
    }
    if (fd >= 0) program_support::close_file(fd);
  }
  program_support::close_file(folder_fd);  // and the lock with it
  return written;
}

void HistoryFile::trim(int fd) const {
  std::string content;
  if (!read_all(fd, content)) return;
  std::size_t lines = 0;
  for (const char c : content) lines += c == '\n';
  if (lines < 2 * kept_ + 1) return;  // the cookie's line, then the entries
  // The newest kept_ entries, after the cookie.
  std::size_t from = content.size();
  for (std::size_t left = kept_ + 1; left > 0 && from > 0;) {
    if (content[--from] == '\n' && --left == 0) ++from;
  }
  const std::string folder = program_support::folder_of(path_);
  program_support::TemporaryFile file;
  if (!program_support::make_temporary_file(folder, ".history-", 0600, file)) return;
  const std::string text = cookie + content.substr(from);
  const bool made =
      program_support::write_all(file.fd, text.data(), text.size()) &&
      program_support::sync_file(file.fd) &&
      (!file.name.empty() || program_support::name_temporary_file(folder, ".history-", file)) &&
      std::rename(file.name.c_str(), path_.c_str()) == 0;
  if (!made && !file.name.empty()) unlink(file.name.c_str());
  program_support::close_file(file.fd);
  if (made) program_support::sync_folder(folder.c_str());
}

}  // namespace vorel
