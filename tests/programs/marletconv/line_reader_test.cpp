// Lines as readlines splits them, whatever the buffer's size and however the input arrives.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include <line_reader.h>

namespace {

using marletconv::Line;
using marletconv::LineReader;

struct ReadLine {
  std::string text;
  bool has_newline;
  bool operator==(const ReadLine &) const = default;
};

// readlines' rule written plainly: split at LF, a last LF ends the last line.
std::vector<ReadLine> split(const std::string &input) {
  std::vector<ReadLine> lines;
  std::size_t start = 0;
  while (start < input.size()) {
    const std::size_t lf = input.find('\n', start);
    if (lf == std::string::npos) {
      lines.push_back({input.substr(start), false});
      break;
    }
    lines.push_back({input.substr(start, lf - start), true});
    start = lf + 1;
  }
  return lines;
}

// Feeds input through a pipe in writes of chunk bytes and reads it back with a buffer of
// buffer_size; each line's byte past its content is overwritten, as the conversion does.
std::vector<ReadLine> read_through_pipe(const std::string &input, std::size_t chunk,
                                        std::size_t buffer_size) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    close(fds[0]);
    for (std::size_t at = 0; at < input.size(); at += chunk) {
      const std::size_t n = std::min(chunk, input.size() - at);
      if (write(fds[1], input.data() + at, n) != static_cast<ssize_t>(n)) _exit(1);
    }
    _exit(0);
  }
  close(fds[1]);
  std::vector<ReadLine> lines;
  LineReader reader(fds[0], buffer_size);
  Line line;
  LineReader::Status status;
  while ((status = reader.next(line)) == LineReader::Status::line) {
    lines.push_back({std::string(line.text, line.length), line.has_newline});
    line.text[line.length] = '\0';
  }
  EXPECT_EQ(status, LineReader::Status::end);
  close(fds[0]);
  int wait_status = 0;
  waitpid(writer, &wait_status, 0);
  return lines;
}

TEST(LineReader, SplitsAtLfAloneWhateverTheBufferAndChunkSizes) {
  // Lines of every length around the buffer sizes, empty ones, CRs, zero bytes, no final LF.
  std::string input;
  for (std::size_t length = 0; length < 70; ++length) {
    for (std::size_t i = 0; i < length; ++i) input += static_cast<char>("ab\r\0\xC3\xA9z"[i % 7]);
    input += length % 5 == 0 ? "\r\n" : "\n";
    if (length % 9 == 0) input += "\n";
  }
  input += "last line without LF";
  const std::vector<ReadLine> want = split(input);
  for (const std::size_t buffer : {2u, 3u, 8u, 64u, 1u << 18})
    for (const std::size_t chunk : {1u, 7u, 4096u})
      EXPECT_EQ(read_through_pipe(input, chunk, buffer), want)
          << "buffer " << buffer << ", chunk " << chunk;
}

TEST(LineReader, EdgesOfTheInput) {
  const struct {
    std::string input;
    std::vector<ReadLine> lines;
  } cases[] = {
      {"", {}},
      {"\n", {{"", true}}},
      {"\n\n", {{"", true}, {"", true}}},
      {"a", {{"a", false}}},
      {"a\r", {{"a\r", false}}},
      {"a\r\nb", {{"a\r", true}, {"b", false}}},
      {"a\rb\n", {{"a\rb", true}}},
  };
  for (const auto &c : cases) EXPECT_EQ(read_through_pipe(c.input, 1, 4), c.lines) << c.input;
}

TEST(LineReader, ReadErrorIsReported) {
  const int fd = open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  LineReader reader(fd);
  Line line;
  EXPECT_EQ(reader.next(line), LineReader::Status::error);
  EXPECT_EQ(errno, EISDIR);
  close(fd);
}

}  // namespace
