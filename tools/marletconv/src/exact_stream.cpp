#include "exact_stream.h"

#include <string.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include <file_io.h>
#include <marlet_common/utf8_bytes.h>
#include <marlet_kernels/kernels.h>

#include "utf16_text.h"

namespace marletconv {

namespace {

// At most a lead and three continuation bytes wait for the next block.
constexpr std::size_t longest_sequence = 4;

using marlet_utf8::is_continuation;

// Where text[0, n) may be cut without parting a UTF-8 lead from the continuation bytes that may
// follow it, nor those from it: before the last lead when only continuation bytes follow it, and
// no more than three of them. Any cut is right for a single-byte encoding.
std::size_t safe_end(const unsigned char *text, std::size_t n, bool from_utf8) {
  if (!from_utf8) return n;
  std::size_t end = n;
  while (end > 0 && n - end < longest_sequence - 1 && is_continuation(text[end - 1])) --end;
  if (end > 0 && text[end - 1] >= 0xC0) return end - 1;
  return end < n && n - end == longest_sequence - 1 ? n : end;
}

}  // namespace

bool convert_stream_exactly(ExactConverter &converter, int fd, const std::string &input,
                            Output output, LossReport &losses, std::FILE *errors,
                            std::size_t block_bytes) {
  // UTF-16 is read into a block of its own and decoded into the block that is converted.
  std::optional<Utf16Decoder> utf16;
  std::unique_ptr<unsigned char[]> raw;
  std::size_t converted_bytes = block_bytes;
  if (converter.input().is_utf16()) {
    utf16.emplace(converter.input().kind);
    raw.reset(new unsigned char[block_bytes]);
    converted_bytes = 3 * (block_bytes + 2) / 2 + 4;
  }
  converter.start_input();
  std::unique_ptr<unsigned char[]> block(new unsigned char[converted_bytes + longest_sequence]);
  std::size_t kept = 0;         // bytes carried over from the last block
  unsigned long long line = 1;  // the line being converted
  std::size_t line_offset = 0;  // bytes of it converted before this piece
  bool line_reported = false;   // its first loss has been told
  // Converts a piece of the current line; false when the output cannot be written.
  auto convert = [&](const unsigned char *piece, std::size_t n) {
    Loss loss;
    converter.convert(reinterpret_cast<const char *>(piece), n, loss);
    if (loss.kind != LossKind::none && !line_reported) {
      loss.byte += line_offset;
      losses.add(input, line, loss);
      line_reported = true;
    }
    line_offset += n;
    return output.bytes.put(converter.data(), converter.size());
  };
  auto cannot_write = [&] {
    report_cannot_write(errors, output.name);
    return false;
  };
  for (;;) {
    const ssize_t got =
        program_support::read_some(fd, utf16 ? raw.get() : block.get() + kept, block_bytes);
    if (got < 0) {
      report_cannot_read(errors, input);
      return false;
    }
    const bool at_end = got == 0;
    std::size_t fresh = static_cast<std::size_t>(got);  // bytes to convert that were not kept
    // At the end the decoder hands over what it held back, as ill-formed.
    if (utf16)
      fresh = utf16->decode(raw.get(), fresh, at_end, reinterpret_cast<char *>(block.get() + kept));
    const std::size_t n = kept + fresh;
    const unsigned char *text = block.get();
    std::size_t at = 0;
    // The whole lines of the block in one piece (a line feed is ASCII, in every encoding here
    // itself, and never inside a sequence); line by line only when they lost text, to tell
    // where.
    const void *last_lf = memrchr(text, '\n', n);
    if (last_lf != nullptr) {
      const std::size_t lines_end =
          static_cast<std::size_t>(static_cast<const unsigned char *>(last_lf) - text) + 1;
      Loss loss;
      converter.convert(reinterpret_cast<const char *>(text), lines_end, loss);
      if (loss.kind == LossKind::none) {
        if (!output.bytes.put(converter.data(), converter.size())) return cannot_write();
        line += marlet_kernels::count_byte(text, lines_end, '\n');
        line_offset = 0;
        line_reported = false;
        at = lines_end;
      }
    }
    while (const void *lf = std::memchr(text + at, '\n', n - at)) {
      const std::size_t end =
          static_cast<std::size_t>(static_cast<const unsigned char *>(lf) - text);
      if (!convert(text + at, end - at) || !output.bytes.put('\n')) return cannot_write();
      at = end + 1;
      ++line;
      line_offset = 0;
      line_reported = false;
    }
    // The rest of the block belongs to a line that goes on, or, at the end, to the last line.
    const std::size_t cut = at_end ? n : at + safe_end(text + at, n - at, converter.reads_utf8());
    if (cut > at && !convert(text + at, cut - at)) return cannot_write();
    if (at_end) return true;
    kept = n - cut;
    std::memmove(block.get(), text + cut, kept);
  }
}

}  // namespace marletconv
