#include "lines_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <file_io.h>
#include <replaced_file.h>

#include "display.h"
#include "error.h"
#include "interrupt.h"
#include "messages.h"

namespace vorel {

namespace {

enum class Action { open, read, write, replace };

[[noreturn]] void fail(const char *function, Action action, const std::string &path,
                       int error_number) {
  const char *message = nullptr;
  switch (action) {
    case Action::open:
      message = _("%s: Cannot open %s: %s.");
      break;
    case Action::read:
      message = _("%s: Cannot read %s: %s.");
      break;
    case Action::write:
      message = _("%s: Cannot write %s: %s.");
      break;
    case Action::replace:
      message = _("%s: Cannot replace %s: %s.");
      break;
  }
  throw Error(format(message, function, quote_string(path).c_str(), std::strerror(error_number)));
}

// Files are read and written eight bytes a step, which a byte at a time, or a search per line,
// would take several times as long over a file of short lines.

// Bit 7 of each zero byte of word, and no other bit.
std::uint64_t zero_byte_bits(std::uint64_t word) {
  constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7Fu;
  // Bit 7 of each byte set exactly when the byte is not zero: no carry crosses a byte.
  const std::uint64_t nonzero = ((word & low_bits) + low_bits) | word;
  return ~nonzero & ~low_bits;
}

// Bit 7 of each line feed of word.
std::uint64_t line_feed_bits(std::uint64_t word) {
  return zero_byte_bits(word ^ 0x0A0A0A0A0A0A0A0Au);
}

// The size bytes at from, copied to to with each NUL made a line feed.
void copy_with_line_feeds(const char *from, std::size_t size, char *to) {
  std::size_t i = 0;
  for (; size - i >= 8; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, from + i, 8);
    word |= (zero_byte_bits(word) >> 7) * '\n';  // into zero bytes alone: no carry
    std::memcpy(to + i, &word, 8);
  }
  for (; i < size; ++i) to[i] = from[i] == '\0' ? '\n' : from[i];
}

// The line feeds among the size bytes at text.
std::size_t count_line_feeds(const char *text, std::size_t size) {
  constexpr std::uint64_t byte_pairs = 0x00FF00FF00FF00FFu;
  std::size_t count = 0;
  std::size_t i = 0;
  while (size - i >= 8) {
    // A count for each of the eight byte places, at most 255 words before they are summed.
    std::uint64_t places = 0;
    for (int words = 0; words < 255 && size - i >= 8; ++words, i += 8) {
      std::uint64_t word;
      std::memcpy(&word, text + i, 8);
      places += line_feed_bits(word) >> 7;
    }
    places = (places & byte_pairs) + ((places >> 8) & byte_pairs);
    count += static_cast<std::size_t>((places * 0x0001000100010001u) >> 48);
  }
  for (; i < size; ++i) count += text[i] == '\n' ? 1 : 0;
  return count;
}

// Makes each line feed of the size bytes at text a NUL, and records where each line ends, just
// past it. A block of 64 bytes at a time, without a branch that depends on where its line feeds
// fall: a search per line, or a test per word, mispredicts at nearly every line of a file of short
// ones.
void end_lines(char *text, std::size_t size, TextEnds &ends) {
  // The lowest bit of a word read from memory is that of its first byte.
  static_assert(std::endian::native == std::endian::little);
  constexpr std::size_t block = 64;
  // Bit 7 of each byte to bit 0 to 7 of the top byte, in order.
  constexpr std::uint64_t gather = 0x0102040810204080u;
  std::size_t i = 0;
  for (; size - i >= block; i += block) {
    if ((i & 0x3FFFF) == 0) stop_if_interrupted();  // every 256 KiB
    std::uint64_t feeds = 0;                        // bit b for a line feed at byte i + b
    for (std::size_t w = 0; w < block / 8; ++w) {
      std::uint64_t word;
      std::memcpy(&word, text + i + 8 * w, 8);
      const std::uint64_t bits = line_feed_bits(word);
      word ^= (bits >> 7) * '\n';  // each line feed made a NUL
      std::memcpy(text + i + 8 * w, &word, 8);
      feeds |= (((bits >> 7) * gather) >> 56) << (8 * w);
    }
    // Four ends written whether or not there are as many, and kept as far as there are: a block
    // of short lines rarely holds more.
    std::size_t found[block];
    const auto count = static_cast<std::size_t>(std::popcount(feeds));
    for (std::size_t k = 0; k < 4; ++k) {
      found[k] = i + static_cast<std::size_t>(std::countr_zero(feeds)) + 1;
      feeds &= feeds - 1;
    }
    for (std::size_t k = 4; k < count; ++k) {
      found[k] = i + static_cast<std::size_t>(std::countr_zero(feeds)) + 1;
      feeds &= feeds - 1;
    }
    for (std::size_t k = 0; k < count; ++k) ends.push_back(found[k]);
  }
  for (; i < size; ++i) {
    if (text[i] != '\n') continue;
    text[i] = '\0';
    ends.push_back(i + 1);
  }
}

}  // namespace

StringList read_lines(const std::string &path) {
  std::string content;
  {
    const int fd = program_support::open_file(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("readlines", Action::open, path, errno);
    // Closed on every path out, the throws included; a file only read has nothing to lose.
    const struct Closer {
      int fd;
      ~Closer() { program_support::close_file(fd); }
    } closer{fd};
    // Straight into the text, a block at a time: no buffer on the stack, which may be small.
    constexpr std::size_t block = 65536;
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
      // With room for the read that finds the end and a last line feed: growing past it would
      // copy the whole text.
      content.reserve(static_cast<std::size_t>(status.st_size) + block + 1);
    ssize_t got;
    do {
      stop_if_interrupted();
      const std::size_t size = content.size();
      content.resize(size + block);
      got = program_support::read_some(fd, content.data() + size, block);
      content.resize(size + (got > 0 ? static_cast<std::size_t>(got) : 0));
    } while (got > 0);
    if (got < 0) fail("readlines", Action::read, path, errno);
  }

  // One pass for the NUL bytes and one for the line count before any line is made: the lines
  // vector is made once at its size, and a file that a string cannot hold costs no line.
  if (const void *nul = std::memchr(content.data(), '\0', content.size()); nul != nullptr) {
    const auto at = static_cast<std::size_t>(static_cast<const char *>(nul) - content.data());
    const auto line = static_cast<std::size_t>(
        std::count(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    throw Error(format(_("readlines: Line %zu of %s holds a NUL byte, which a string cannot "
                         "hold."),
                       line + 1, quote_string(path).c_str()));
  }
  // The text becomes the lines where it lies: each line feed the end of a string, and one more
  // for a last line without its own.
  if (!content.empty() && content.back() != '\n') content.push_back('\n');
  TextEnds ends;
  ends.reserve(count_line_feeds(content.data(), content.size()));
  end_lines(content.data(), content.size(), ends);
  return StringList(std::move(content), std::move(ends));
}

void write_lines(const StringList &lines, const std::string &path) {
  program_support::ReplacedFile file(".writelines-");
  if (!file.open(path)) fail("writelines", Action::open, path, errno);
  // The file is the lines' text with each line's NUL made a line feed, written in blocks of
  // 64 KiB.
  constexpr std::size_t block = 65536;
  const std::string_view text = lines.text();
  std::string pending;
  pending.reserve(std::min(block, text.size()));
  for (std::size_t start = 0; start < text.size(); start += block) {
    // The old file stays whole: the new one is removed on the way out.
    stop_if_interrupted();
    pending.resize(std::min(block, text.size() - start));
    copy_with_line_feeds(text.data() + start, pending.size(), pending.data());
    if (!file.write(pending.data(), pending.size())) fail("writelines", Action::write, path, errno);
  }
  switch (file.commit()) {
    case program_support::ReplacedFile::Failure::none:
      // A signal that would have ended the session waited until the file was whole; it ends
      // the session now.
      if (const int held_over = file.signal_held_over(); held_over != 0) raise(held_over);
      return;
    case program_support::ReplacedFile::Failure::write:
      if (!file.kept_copy().empty()) {
        const int error_number = errno;
        throw Error(format(_("writelines: Cannot write %s: %s. Its old content is kept in %s."),
                           quote_string(path).c_str(), std::strerror(error_number),
                           quote_string(file.kept_copy()).c_str()));
      }
      fail("writelines", Action::write, path, errno);
    case program_support::ReplacedFile::Failure::replace:
      fail("writelines", Action::replace, path, errno);
  }
}

}  // namespace vorel
