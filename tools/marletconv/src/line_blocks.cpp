#include "line_blocks.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <wincompat/codepage.h>

namespace marletconv {

namespace {

// Bytes decoded from the page, or encoded as UTF-8 through the kernels, at a time: each takes
// its units in a buffer of this many, and its UTF-8 in three times as many bytes.
constexpr std::size_t page_chunk = 4096;

// A line of at most this many bytes cannot have a UTF-8 form that latintoutf is unable to make
// (at most three bytes for each, see utf8_form_limit.h): longer ones take latintoutf itself.
constexpr std::size_t surely_short_enough = (INT_MAX - 1) / 3;

std::size_t newlines(const char *from, const char *to) {
  return static_cast<std::size_t>(std::count(from, to, '\n'));
}

}  // namespace

LineBlocks::LineBlocks(Direction direction) : direction_(direction) {
  if (direction != Direction::to_utf8) return;
  char bytes[marlet_kernels::single_byte_table_size - 1];
  WCHAR units[marlet_kernels::single_byte_table_size - 1];
  for (int b = 1; b < marlet_kernels::single_byte_table_size; ++b)
    bytes[b - 1] = static_cast<char>(b);
  const int count = static_cast<int>(sizeof bytes);
  // A page whose bytes are not one unit each is left to latintoutf, line by line.
  if (MultiByteToWideChar(CP_ACP, 0, bytes, count, units, count) != count) return;
  page_.units[0] = 0;
  bool ascii_identity = true;
  for (int b = 0; b < marlet_kernels::single_byte_table_size; ++b) {
    const uint16_t unit = b == 0 ? 0 : static_cast<uint16_t>(units[b - 1]);
    page_.units[b] = unit;
    if (unit == b) page_.keeps_value[b / 8] |= static_cast<unsigned char>(1u << (b % 8));
    if (b < 0x80 && unit != b) ascii_identity = false;
  }
  page_.ascii_is_identity = ascii_identity;
  page_read_ = true;
}

bool LineBlocks::write_latin(const char *text, std::size_t length, BufferedOutput &out) {
  const auto *in = reinterpret_cast<const uint8_t *>(text);
  // Straight into the output's buffer when it takes a chunk worth the call, else through one
  // of our own.
  uint8_t local[page_chunk];
  const bool direct = out.capacity() >= page_chunk;
  const std::size_t most = direct ? out.capacity() : page_chunk;
  while (length > 0) {
    std::size_t take = std::min(length, most);
    // A lead stays with its continuation byte: in text of this form every C2 or C3 is a lead.
    if (take < length && (in[take - 1] & 0xFE) == 0xC2) --take;
    uint8_t *to = local;
    if (direct) {
      char *room = out.room(take);
      if (room == nullptr) return false;
      to = reinterpret_cast<uint8_t *>(room);
    }
    const std::size_t written = marlet_kernels::utf8_to_latin(in, take, to);
    if (direct) {
      out.taken(written);
    } else if (!out.put(reinterpret_cast<const char *>(local), written)) {
      return false;
    }
    in += take;
    length -= take;
  }
  return true;
}

bool LineBlocks::write_decoded(const char *text, std::size_t length, BufferedOutput &out) {
  const auto *in = reinterpret_cast<const unsigned char *>(text);
  uint16_t units[page_chunk];
  char local[3 * page_chunk];
  const bool direct = out.capacity() >= 3 * page_chunk;
  while (length > 0) {
    const std::size_t take = std::min(length, page_chunk);
    if (page_.ascii_is_identity) {
      marlet_kernels::decode_single_byte(in, take, page_, units);
    } else {
      marlet_kernels::decode_single_byte_plain(in, take, page_, units);
    }
    char *to = direct ? out.room(3 * take) : local;
    if (to == nullptr) return false;
    const std::size_t written = marlet_kernels::utf16_to_utf8_encode(units, take, to);
    if (direct) {
      out.taken(written);
    } else if (!out.put(local, written)) {
      return false;
    }
    in += take;
    length -= take;
  }
  return true;
}

LineBlocks::Outcome LineBlocks::convert_alone(char *line, std::size_t length, bool has_newline,
                                              const std::string &input, unsigned long long number,
                                              BufferedOutput &out, LossReport &losses) {
  // convert_line ends the line with a zero byte in place of its LF, which stays for the output.
  Loss loss;
  const Conversion conversion = convert_line(direction_, line, length, converted_, loss);
  if (has_newline) line[length] = '\n';
  if (conversion == Conversion::out_of_memory) return Outcome::out_of_memory;
  if (conversion == Conversion::too_long) return Outcome::too_long;
  if (loss.kind != LossKind::none) losses.add(input, number, loss);
  if (!out.put(converted_.data(), converted_.size()) || (has_newline && !out.put('\n')))
    return Outcome::cannot_write;
  return Outcome::done;
}

LineBlocks::Outcome LineBlocks::convert(const Line &block, const std::string &input,
                                        unsigned long long &number, BufferedOutput &out,
                                        LossReport &losses) {
  char *const text = block.text;
  const std::size_t length = block.length;
  const auto *bytes = reinterpret_cast<const uint8_t *>(text);
  // Lines are counted only as far as a line needs its number, and once more at the end.
  std::size_t counted = 0;
  unsigned long long lines = number;
  std::size_t at = 0;
  while (at < length) {
    const std::size_t stop = at + marlet_kernels::utf8_latin1_span(bytes + at, length - at);
    // Every line before the one that holds stop, and that one too if the block ends first, is
    // text that both rules give unchanged (for --to-utf8: valid UTF-8) or decode to Latin-1.
    if (stop == length) {
      if (!(direction_ == Direction::to_latin ? write_latin(text + at, length - at, out)
                                              : write_copy(text + at, length - at, out)))
        return Outcome::cannot_write;
      break;
    }
    const void *lf_before = memrchr(text + at, '\n', stop - at);
    const std::size_t start =
        lf_before != nullptr ? static_cast<std::size_t>(static_cast<const char *>(lf_before) - text) + 1
                             : at;
    const void *lf_after = std::memchr(text + stop, '\n', length - stop);
    const std::size_t end =
        lf_after != nullptr ? static_cast<std::size_t>(static_cast<const char *>(lf_after) - text)
                            : length;
    const bool has_newline = end < length;
    if (start > at && !(direction_ == Direction::to_latin ? write_latin(text + at, start - at, out)
                                                          : write_copy(text + at, start - at, out)))
      return Outcome::cannot_write;
    lines += newlines(text + counted, text + start);
    counted = start;
    number = lines + 1;
    Outcome outcome = Outcome::done;
    char *line = text + start;
    const std::size_t line_length = end - start;
    // Whether latintoutf copies the line or decodes it, the kernels tell: valid UTF-8 or not, as
    // long as no zero byte cuts it and it is far from too long to convert.
    const auto *rest = bytes + stop;
    const std::size_t rest_length = end - stop;
    if (direction_ == Direction::to_utf8 && page_read_ && line_length <= surely_short_enough &&
        std::memchr(rest, 0, rest_length) == nullptr) {
      const bool copied = marlet_kernels::utf8_valid(rest, rest_length);
      if (!(copied ? write_copy(line, line_length, out) : write_decoded(line, line_length, out)) ||
          (has_newline && !out.put('\n')))
        outcome = Outcome::cannot_write;
    } else {
      outcome = convert_alone(line, line_length, has_newline, input, number, out, losses);
    }
    if (outcome != Outcome::done) return outcome;
    at = end + 1;
  }
  number = lines + newlines(text + counted, text + length) + (block.has_newline ? 0 : 1);
  return Outcome::done;
}

}  // namespace marletconv
