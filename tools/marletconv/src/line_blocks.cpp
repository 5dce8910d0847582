#include "line_blocks.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <marlet_common/utf16_surrogates.h>
#include <marlet_common/utf8_bytes.h>
#include <marlet_common/utf8_character.h>
#include <wincompat/codepage.h>

namespace marletconv {

namespace {

// Bytes decoded from the page, or encoded as UTF-8 through the kernels, at a time: each takes
// its units in a buffer of this many, and its UTF-8 in three times as many bytes.
constexpr std::size_t page_chunk = 4096;
// Bytes written through the page's UTF-8 forms at a time, straight into the output's buffer.
constexpr std::size_t forms_chunk = 16384;

// A line of at most this many bytes cannot have a UTF-8 form that latintoutf is unable to make
// (at most three bytes for each, see utf8_form_limit.h): longer ones take latintoutf itself.
constexpr std::size_t surely_short_enough = (INT_MAX - 1) / 3;

// The line feeds of a block's text, counted a vector at a time.
std::size_t newlines(const char *from, const char *to) {
  return marlet_kernels::count_byte(reinterpret_cast<const uint8_t *>(from),
                                    static_cast<std::size_t>(to - from), '\n');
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
  for (int b = 1; b < marlet_kernels::single_byte_table_size; ++b)
    page_.units[b] = static_cast<uint16_t>(units[b - 1]);
  marlet_kernels::describe_units(page_);
  page_read_ = true;
  read_page_forms();
}

void LineBlocks::read_page_forms() {
  // The page's kernel writes each byte's form as the UTF-16 route writes its unit, as long as
  // no unit is a surrogate, which that route would pair with its neighbour's.
  if (!page_.ascii_is_identity) return;
  for (int b = 0; b < marlet_kernels::single_byte_table_size; ++b) {
    const uint16_t unit = page_.units[b];
    if (marlet_utf16::is_surrogate(unit)) return;
    auto &form = page_forms_.utf8[b];
    const uint8_t *end = marlet_utf8::put_utf8(unit, form.bytes);
    form.length = static_cast<uint8_t>(end - form.bytes);
    if (b >= 0x80 && unit == b)
      page_forms_.keeps_value[b / 8] =
          static_cast<unsigned char>(page_forms_.keeps_value[b / 8] | 1 << b % 8);
  }
  page_forms_read_ = true;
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
  if (page_forms_read_) return write_page_forms(in, length, out);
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

bool LineBlocks::write_page_forms(const uint8_t *in, std::size_t length, BufferedOutput &out) {
  uint8_t local[3 * page_chunk];
  const bool direct = out.capacity() >= 3 * forms_chunk;
  while (length > 0) {
    const std::size_t take = std::min(length, direct ? forms_chunk : page_chunk);
    uint8_t *to = local;
    if (direct) {
      char *room = out.room(3 * take);
      if (room == nullptr) return false;
      to = reinterpret_cast<uint8_t *>(room);
    }
    // Every byte has a form: the run is never cut short.
    const marlet_kernels::PageRun run = marlet_kernels::page_to_utf8(in, take, page_forms_, to);
    if (direct) {
      out.taken(run.written);
    } else if (!out.put(reinterpret_cast<const char *>(local), run.written)) {
      return false;
    }
    in += take;
    length -= take;
  }
  return true;
}

std::size_t LineBlocks::page_lines_end(const uint8_t *bytes, std::size_t at,
                                       std::size_t length) const {
  // Lines far from too long to convert, each, and decoded as ASCII where they are ASCII.
  if (length - at > surely_short_enough || !page_.ascii_is_identity) return at;
  return at + marlet_kernels::ascii_or_malformed_lines_span(bytes + at, length - at);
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

// Where the line that holds text[at] starts and ends (its LF, or length), in the block of
// length bytes whose text from 'from' on starts a line.
struct LineAround {
  std::size_t start, end;
};

LineAround line_around(const char *text, std::size_t from, std::size_t at, std::size_t length) {
  const void *lf_before = memrchr(text + from, '\n', at - from);
  const void *lf_after = std::memchr(text + at, '\n', length - at);
  return {lf_before != nullptr
              ? static_cast<std::size_t>(static_cast<const char *>(lf_before) - text) + 1
              : from,
          lf_after != nullptr ? static_cast<std::size_t>(static_cast<const char *>(lf_after) - text)
                              : length};
}

// The offset of the first byte c of text[from, length), or length.
std::size_t first_of(const char *text, char c, std::size_t from, std::size_t length) {
  const void *found = std::memchr(text + from, c, length - from);
  return found != nullptr ? static_cast<std::size_t>(static_cast<const char *>(found) - text)
                          : length;
}

bool is_ascii(const char *text, std::size_t length) {
  unsigned char all = 0;  // no early exit, so that it compiles to vector code
  for (std::size_t i = 0; i < length; ++i) all |= static_cast<unsigned char>(text[i]);
  return all < 0x80;
}

LineBlocks::Outcome LineBlocks::convert(const Line &block, const std::string &input,
                                        unsigned long long &number, BufferedOutput &out,
                                        LossReport &losses) {
  char *const text = block.text;
  const std::size_t length = block.length;
  const auto *bytes = reinterpret_cast<const uint8_t *>(text);
  const bool to_latin = direction_ == Direction::to_latin;
  // Lines are counted only as far as a line needs its number, and once more at the end.
  std::size_t counted = 0;
  unsigned long long lines = number;
  // Text from 'waiting' to 'at' is to be decoded from the code page (--to-utf8): lines that are
  // not UTF-8, and ASCII between them, gathered into one call of the kernels.
  std::size_t at = 0, waiting = 0;
  // The first zero byte at or after the line being converted, looked for again only once a line
  // has passed it: once in a block that holds none (--to-utf8).
  std::size_t zero = to_latin ? length : first_of(text, 0, 0, length);
  const auto decode_waiting = [&](std::size_t to) {
    const bool ok = write_decoded(text + waiting, to - waiting, out);
    waiting = to;
    return ok;
  };
  bool after_page_text = false;  // the line before was decoded from the code page
  for (;;) {
    // After a line of text in the page, the next ones are most likely in the page too: those
    // whose first byte from 80 up begins no character, and ASCII among them, wait to be decoded,
    // told a run of lines at a time. The first other line takes the kernels.
    if (after_page_text && at < length) at = page_lines_end(bytes, at, length);
    after_page_text = false;
    if (at == length) break;
    const std::size_t stop = at + marlet_kernels::utf8_latin1_span(bytes + at, length - at);
    // Every line before the one that holds stop (each of them if the block ends first) is
    // text that both rules convert without the rule's decisions: utftolatin decodes it to
    // Latin-1, latintoutf copies it as UTF-8.
    const LineAround line =
        stop < length ? line_around(text, at, stop, length) : LineAround{length, length};
    if (to_latin) {
      if (!write_latin(text + at, line.start - at, out)) return Outcome::cannot_write;
    } else if (!is_ascii(text + at, line.start - at)) {
      // Not ASCII: copied, not decoded, which it would be among the waiting lines.
      if (!decode_waiting(at) || !write_copy(text + at, line.start - at, out))
        return Outcome::cannot_write;
      waiting = line.start;
    }
    if (stop == length) break;
    const bool has_newline = line.end < length;
    const std::size_t next = has_newline ? line.end + 1 : length;
    char *start = text + line.start;
    const std::size_t line_length = line.end - line.start;
    const auto *rest = bytes + stop;
    const std::size_t rest_length = line.end - stop;
    // Whether latintoutf copies the line or decodes it, the kernels tell, as long as no zero
    // byte cuts it and it is far from too long to convert.
    if (!to_latin && zero < line.start) zero = first_of(text, 0, line.start, length);
    if (!to_latin && page_read_ && line_length <= surely_short_enough && zero >= line.end) {
      // Text in the page is nearly always told by the first character that the span stopped at.
      if (!marlet_utf8::read_character(rest, rest_length).well_formed ||
          !marlet_kernels::utf8_valid(rest, rest_length)) {
        at = next;  // it waits to be decoded
        after_page_text = true;
        continue;
      }
      if (!decode_waiting(line.start) || !write_copy(start, next - line.start, out))
        return Outcome::cannot_write;
      at = waiting = next;
      continue;
    }
    if (!to_latin && !decode_waiting(line.start)) return Outcome::cannot_write;
    lines += newlines(text + counted, start);
    counted = line.start;
    number = lines + 1;
    const Outcome outcome =
        convert_alone(start, line_length, has_newline, input, number, out, losses);
    if (outcome != Outcome::done) return outcome;
    at = waiting = next;
  }
  if (!to_latin && !decode_waiting(length)) return Outcome::cannot_write;
  number = lines + newlines(text + counted, text + length) + (block.has_newline ? 0 : 1);
  return Outcome::done;
}

}  // namespace marletconv
