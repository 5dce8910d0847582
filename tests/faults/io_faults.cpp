// Failures of file calls injected into a program that is run, not linked: loaded with LD_PRELOAD,
// it fails one call of one kind (open, read, write, fsync, rename or close), or raises a signal
// just before it, and hands every other call on to the C library.
//
//   MARLET_IO_FAULT=CALL:N:WHAT  the Nth such call on a file of the folder below; WHAT is an
//                                errno name (EIO, ENOSPC, EINTR) or a signal's (SIGINT, SIGTERM,
//                                SIGHUP, SIGKILL)
//   MARLET_IO_FAULT_FOLDER=DIR   only calls on files of DIR (an absolute path) count: standard
//                                streams, catalogs and libraries are left alone
//   MARLET_IO_FAULT_LOG=FILE     a line is appended to FILE when the fault is injected, so that a
//                                test knows when N has passed the last call
//
// A failed close closes the descriptor all the same, as Linux does, and only descriptors opened
// for writing count for close: closing one that was only read loses nothing. EINTR from any other
// call does nothing, so that the program must retry it.

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdarg.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum Call { call_open, call_read, call_write, call_fsync, call_rename, call_close, call_none };
const char *const call_names[] = {"open", "read", "write", "fsync", "rename", "close"};

struct Fault {
  bool parsed = false;
  Call call = call_none;
  long nth = 0;
  int error_number = 0;  // or
  int signal_number = 0;
  char folder[PATH_MAX] = "";
  const char *log = nullptr;
  long seen = 0;
  bool tracked[4096] = {};  // descriptors opened on files of the folder
  bool written[4096] = {};  // those of them opened for writing
};

Fault fault;

void parse() {
  if (fault.parsed) return;
  fault.parsed = true;
  const char *armed = std::getenv("MARLET_IO_FAULT");
  const char *folder = std::getenv("MARLET_IO_FAULT_FOLDER");
  fault.log = std::getenv("MARLET_IO_FAULT_LOG");
  if (armed == nullptr || folder == nullptr) return;
  std::snprintf(fault.folder, sizeof fault.folder, "%s/", folder);
  char name[16] = "", what[16] = "";
  long nth = 0;
  if (std::sscanf(armed, "%15[a-z]:%ld:%15[A-Z]", name, &nth, what) != 3) return;
  for (int call = 0; call < call_none; ++call)
    if (std::strcmp(name, call_names[call]) == 0) fault.call = static_cast<Call>(call);
  fault.nth = nth;
  const struct {
    const char *name;
    int error_number, signal_number;
  } whats[] = {{"EIO", EIO, 0},        {"ENOSPC", ENOSPC, 0},   {"EINTR", EINTR, 0},
               {"SIGINT", 0, SIGINT},  {"SIGTERM", 0, SIGTERM}, {"SIGHUP", 0, SIGHUP},
               {"SIGKILL", 0, SIGKILL}};
  for (const auto &known : whats) {
    if (std::strcmp(what, known.name) == 0) {
      fault.error_number = known.error_number;
      fault.signal_number = known.signal_number;
    }
  }
  if (fault.error_number == 0 && fault.signal_number == 0) fault.call = call_none;
}

template <typename Function>
Function next(const char *name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool in_folder(const char *path) {
  parse();
  if (fault.folder[0] == '\0' || path == nullptr) return false;
  char absolute[2 * PATH_MAX];
  if (path[0] == '/') {
    std::snprintf(absolute, sizeof absolute, "%s", path);
  } else {
    char here[PATH_MAX];
    if (getcwd(here, sizeof here) == nullptr) return false;
    std::snprintf(absolute, sizeof absolute, "%s/%s", here, path);
  }
  // The folder itself ("DIR/." or "DIR/") counts too: a program syncs it after a rename.
  const std::size_t length = std::strlen(fault.folder);
  return std::strncmp(absolute, fault.folder, length) == 0 ||
         (std::strncmp(absolute, fault.folder, length - 1) == 0 && absolute[length - 1] == '\0');
}

bool tracked(int fd) {
  return fd >= 0 && fd < 4096 && fault.tracked[fd];
}

void log_injection(Call call) {
  if (fault.log == nullptr) return;
  static auto real_open = next<int (*)(const char *, int, ...)>("open");
  static auto real_write = next<ssize_t (*)(int, const void *, size_t)>("write");
  static auto real_close = next<int (*)(int)>("close");
  const int fd = real_open(fault.log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char line[64];
  const int length = std::snprintf(line, sizeof line, "%s %ld\n", call_names[call], fault.nth);
  if (length > 0) real_write(fd, line, static_cast<size_t>(length));
  real_close(fd);
}

// Whether this call of the kind is the armed one; a signal is raised here and the call goes on.
bool fails(Call call, bool counted) {
  parse();
  if (!counted || call != fault.call || ++fault.seen != fault.nth) return false;
  log_injection(call);  // before the signal: SIGKILL leaves no time after
  if (fault.signal_number != 0) {
    raise(fault.signal_number);
    return false;
  }
  return true;
}

int opened(const char *path, int flags, int fd) {
  if (fd >= 0 && fd < 4096) {
    fault.tracked[fd] = in_folder(path);
    fault.written[fd] = fault.tracked[fd] && (flags & O_ACCMODE) != O_RDONLY;
  }
  return fd;
}

using OpenFunction = int (*)(const char *, int, ...);

int open_with(OpenFunction real, const char *path, int flags, mode_t mode) {
  if (fails(call_open, in_folder(path))) {
    errno = fault.error_number;
    return -1;
  }
  return opened(path, flags, real(path, flags, mode));
}

mode_t mode_argument(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

}  // namespace

extern "C" {

// open and open64 are interposed alike. Variable arguments are read only in the function that
// takes them, so each is an expansion of this macro.
#define MARLET_INTERPOSED_OPEN(name)                     \
  int name(const char *path, int flags, ...) {           \
    va_list arguments;                                   \
    va_start(arguments, flags);                          \
    const mode_t mode = mode_argument(flags, arguments); \
    va_end(arguments);                                   \
    static const auto real = next<OpenFunction>(#name);  \
    return open_with(real, path, flags, mode);           \
  }

MARLET_INTERPOSED_OPEN(open)
MARLET_INTERPOSED_OPEN(open64)

int __open_2(const char *path, int flags) {
  static const auto real = next<OpenFunction>("open");
  return open_with(real, path, flags, 0);
}

int __open64_2(const char *path, int flags) {
  static const auto real = next<OpenFunction>("open64");
  return open_with(real, path, flags, 0);
}

ssize_t read(int fd, void *buffer, size_t size) {
  static const auto real = next<ssize_t (*)(int, void *, size_t)>("read");
  if (fails(call_read, tracked(fd))) {
    errno = fault.error_number;
    return -1;
  }
  return real(fd, buffer, size);
}

ssize_t __read_chk(int fd, void *buffer, size_t size, size_t) {
  return read(fd, buffer, size);
}

ssize_t write(int fd, const void *bytes, size_t count) {
  static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
  if (fails(call_write, tracked(fd))) {
    errno = fault.error_number;
    return -1;
  }
  return real(fd, bytes, count);
}

int fsync(int fd) {
  static const auto real = next<int (*)(int)>("fsync");
  if (fails(call_fsync, tracked(fd))) {
    errno = fault.error_number;
    return -1;
  }
  return real(fd);
}

int rename(const char *from, const char *to) {
  static const auto real = next<int (*)(const char *, const char *)>("rename");
  if (fails(call_rename, in_folder(from) || in_folder(to))) {
    errno = fault.error_number;
    return -1;
  }
  return real(from, to);
}

int close(int fd) {
  static const auto real = next<int (*)(int)>("close");
  const bool counted = tracked(fd) && fault.written[fd];
  if (fd >= 0 && fd < 4096) fault.tracked[fd] = fault.written[fd] = false;
  const bool failed = fails(call_close, counted);
  const int result = real(fd);
  if (!failed) return result;
  errno = fault.error_number;
  return -1;
}

}  // extern "C"
