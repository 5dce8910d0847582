#include "lines_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "display.h"
#include "error.h"

namespace vorel {

namespace {

[[noreturn]] void fail(const char *function, const char *action, const std::string &path,
                       int error_number) {
  throw Error(std::string(function) + ": Cannot " + action + " " + quote_string(path) + ": " +
              std::strerror(error_number) + ".");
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
  if (input.file == nullptr) fail("readlines", "open", path, errno);
  std::string content;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, input.file)) > 0) content.append(buffer, got);
  if (std::ferror(input.file)) fail("readlines", "read", path, errno);

  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    if (line.find('\0') != std::string::npos)
      throw Error("readlines: Line " + std::to_string(lines.size() + 1) + " of " +
                  quote_string(path) + " holds a NUL byte, which a string cannot hold.");
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

void write_lines(const std::vector<std::string> &lines, const std::string &path) {
  FileCloser output{std::fopen(path.c_str(), "wb")};
  if (output.file == nullptr) fail("writelines", "open", path, errno);
  for (const std::string &line : lines) {
    if (std::fwrite(line.data(), 1, line.size(), output.file) != line.size() ||
        std::fputc('\n', output.file) == EOF)
      fail("writelines", "write", path, errno);
  }
  std::FILE *file = output.file;
  output.file = nullptr;
  // A full disk may only show when the buffer is flushed.
  if (std::fclose(file) != 0) fail("writelines", "write", path, errno);
}

}  // namespace vorel
