#include "long_line.h"

#include <libintl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <marlet_common/utf8_bytes.h>
#include <marlet_common/utf8_character.h>
#include <marlet_kernels/kernels.h>

namespace marletconv {

namespace {

// How far before a part's end a cut is looked for: text rarely goes longer without a place to
// cut, and what lies past the cut is read again with the next part.
constexpr std::size_t cut_window = 64;

std::size_t latin_cut(const uint8_t *text, std::size_t length) {
  const std::size_t window = std::min(cut_window, length / 2);
  return marlet_kernels::utf8_to_latin_resume_point(text, length, length - window);
}

// The last place in text[0, length) where a character may begin, within the longest
// character's length of the end; 0 when there is none there, and the text is no UTF-8.
std::size_t utf8_cut(const uint8_t *text, std::size_t length) {
  for (std::size_t back = 1; back <= 4 && back <= length; ++back) {
    if (!marlet_utf8::is_continuation(text[length - back])) return length - back;
  }
  return 0;
}

}  // namespace

char *LongLine::scratch(std::size_t length) {
  if (scratch_size_ < length) {
    scratch_.reset(new char[std::max(length, part_bytes_)]);
    scratch_size_ = std::max(length, part_bytes_);
  }
  return scratch_.get();
}

LongLine::LongLine(Direction direction, std::size_t part_bytes, std::size_t memory_bytes)
    : direction_(direction),
      part_bytes_(std::max(part_bytes, LineReader::min_long_line_bytes)),
      replay_(memory_bytes) {}

std::size_t LongLine::decide(const char *text, std::size_t length, std::uint64_t at, bool final,
                             std::size_t clean, Decision &decision) {
  const auto *bytes = reinterpret_cast<const uint8_t *>(text);
  if (direction_ == Direction::to_utf8) {
    if (!decision.valid) return length;
    std::size_t cut = length;
    if (!final) {
      cut = utf8_cut(bytes, length);
      if (cut == 0) {
        decision.valid = false;
        return length;
      }
    }
    decision.valid = marlet_kernels::utf8_valid(bytes, cut);
    return cut;
  }
  if (decision.copied_at != Decision::none) return length;
  const std::size_t cut = final ? length : latin_cut(bytes, length);
  if (decision.loss_at == Decision::none) {
    // A cut never parts a character of that text, so that it holds min(clean, cut) of it.
    const std::size_t lossless = std::min(clean, cut);
    if (lossless == cut) return cut;  // nothing lost, nothing that forces the copy
    decision.loss_at = at + lossless;
    if (!marlet_utf8::is_ascii(bytes[lossless])) {
      const marlet_utf8::DecodedCharacter c =
          marlet_utf8::read_character(bytes + lossless, cut - lossless);
      if (c.well_formed) decision.lost_character = c.code_point;
    }
  }
  if (marlet_kernels::utf8_to_latin(bytes, cut, reinterpret_cast<uint8_t *>(scratch(cut))) ==
      marlet_kernels::copy_whole_input) {
    const std::size_t cause = marlet_kernels::utf8_to_latin_copy_cause(bytes, cut);
    decision.copied_at = at + cause;
    decision.copy_cause = bytes[cause];
  }
  return cut;
}

bool LongLine::write_latin(const char *text, std::size_t length, bool &ended, BufferedOutput &out) {
  // utftolatin's result is a C string: a character that decodes to a zero byte ends it.
  char *to = length <= out.capacity() ? out.room(length) : scratch(length);
  if (to == nullptr) return false;
  std::size_t written = marlet_kernels::utf8_to_latin(reinterpret_cast<const uint8_t *>(text),
                                                      length, reinterpret_cast<uint8_t *>(to));
  if (written == marlet_kernels::copy_whole_input) {
    changed_ = true;  // not the text that the first pass read
    return false;
  }
  if (const void *zero = std::memchr(to, 0, written)) {
    written = static_cast<std::size_t>(static_cast<const char *>(zero) - to);
    ended = true;
  }
  if (length <= out.capacity()) {
    out.taken(written);
    return true;
  }
  return out.put(to, written);
}

bool LongLine::write(const Decision &decision, std::uint64_t length, LineBlocks &blocks,
                     BufferedOutput &out) {
  if (!part_) part_.reset(new char[part_bytes_]);
  const bool decode_latin =
      direction_ == Direction::to_latin && decision.copied_at == Decision::none;
  const bool decode_page = direction_ == Direction::to_utf8 && !decision.valid;
  bool ended = false;
  for (std::uint64_t at = 0; at < length && !ended;) {
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(part_bytes_, length - at));
    const char *text = replay_.read(at, count, part_.get());
    if (text == nullptr) return false;
    std::size_t used = count;
    if (decode_latin) {
      if (at + count < length) used = latin_cut(reinterpret_cast<const uint8_t *>(text), count);
      if (!write_latin(text, used, ended, out)) return false;
    } else if (decode_page) {
      if (!blocks.put_decoded(text, count, out)) return false;
    } else if (!out.put(text, count)) {
      return false;
    }
    at += used;
  }
  return true;
}

LongLine::Outcome LongLine::convert(LineReader &reader, int fd, const Line &start,
                                    LineBlocks &blocks, const std::string &input,
                                    unsigned long long &number, BufferedOutput &out,
                                    LossReport &losses, std::FILE *errors) {
  const unsigned long long line = number + 1;
  replay_.start(fd, reader.long_line_offset());
  Decision decision;
  Line part = start;
  bool last = false;
  std::uint64_t base = 0;  // where in the line the part starts
  std::uint64_t kept = 0;  // bytes of the line given to the replay
  const auto replay_failed = [&]() {
    const int error = errno;
    switch (replay_.failure()) {
      case LineReplay::Failure::cannot_make:
        std::fprintf(errors,
                     gettext("marletconv: %s:%llu: cannot make a temporary file in %s for the "
                             "long line: %s\n"),
                     input.c_str(), line, replay_.folder().c_str(), std::strerror(error));
        return Outcome::reported;
      case LineReplay::Failure::cannot_write:
      case LineReplay::Failure::cannot_read:
        if (replay_.failure() == LineReplay::Failure::cannot_read && !replay_.kept())
          return Outcome::cannot_read;
        std::fprintf(errors,
                     gettext("marletconv: %s:%llu: cannot keep the long line in a temporary "
                             "file in %s: %s\n"),
                     input.c_str(), line, replay_.folder().c_str(), std::strerror(error));
        return Outcome::reported;
      case LineReplay::Failure::changed:
        std::fprintf(errors, gettext("marletconv: %s:%llu: the line changed while it was read\n"),
                     input.c_str(), line);
        return Outcome::reported;
      case LineReplay::Failure::none:
        break;
    }
    return Outcome::cannot_write;
  };
  const auto second_pass_failed = [&]() {
    if (changed_) {
      std::fprintf(errors, gettext("marletconv: %s:%llu: the line changed while it was read\n"),
                   input.c_str(), line);
      return Outcome::reported;
    }
    if (replay_.failure() != LineReplay::Failure::none) return replay_failed();
    return Outcome::cannot_write;
  };
  bool streaming = false;     // the rule is decided, and the line written out as it is read
  std::uint64_t written = 0;  // of the line, while streaming
  for (;;) {
    // The line is cut at its first zero byte: nothing past it is kept or decided on.
    std::size_t seen = static_cast<std::size_t>(std::max(kept, base) - base);
    // Latin-1 text, which the first pass looks for first, holds no zero byte either.
    std::size_t clean = 0;
    if (direction_ == Direction::to_latin && decision.loss_at == Decision::none &&
        decision.zero == Decision::none) {
      clean = marlet_kernels::utf8_latin1_span(reinterpret_cast<const uint8_t *>(part.text),
                                               part.length);
      seen = std::max(seen, clean);
    }
    if (decision.zero == Decision::none && seen < part.length) {
      if (const void *zero = std::memchr(part.text + seen, 0, part.length - seen))
        decision.zero =
            base + static_cast<std::size_t>(static_cast<const char *>(zero) - part.text);
    }
    const std::size_t usable =
        decision.zero == Decision::none
            ? part.length
            : static_cast<std::size_t>(std::min<std::uint64_t>(
                  part.length, decision.zero > base ? decision.zero - base : 0));
    // Bytes before kept were given already (those led again by the part), and past a zero byte
    // (kept short of base) none are.
    if (!streaming && kept >= base && kept < base + usable) {
      if (!replay_.add(part.text + (kept - base), static_cast<std::size_t>(base + usable - kept)))
        return replay_failed();
      kept = base + usable;
    }
    const bool final = last || decision.zero != Decision::none;
    const std::size_t decided = decide(part.text, usable, base, final, clean, decision);
    std::size_t again = final ? 0 : part.length - decided;
    // Once nothing further can change the rule (--to-utf8: not UTF-8; --to-latin: a copy), what
    // came before this part is read again and written, and the rest goes out as it is read.
    if (!streaming && (direction_ == Direction::to_utf8 ? !decision.valid
                                                        : decision.copied_at != Decision::none)) {
      changed_ = false;
      if (!write(decision, base, blocks, out)) return second_pass_failed();
      streaming = true;
      written = base;
    }
    if (streaming) {
      // Past a zero byte (written short of base), nothing more is written.
      if (written >= base && base + usable > written) {
        const char *from = part.text + (written - base);
        const std::size_t count = static_cast<std::size_t>(base + usable - written);
        if (!(direction_ == Direction::to_utf8 ? blocks.put_decoded(from, count, out)
                                               : out.put(from, count)))
          return Outcome::cannot_write;
        written = base + usable;
      }
      again = 0;
    }
    if (last) break;
    base += part.length - again;
    if (reader.next_part(again, part, last) == LineReader::Status::error)
      return Outcome::cannot_read;
  }
  const std::uint64_t length = base + part.length;  // the whole line's, without its LF
  const std::uint64_t converted = decision.zero == Decision::none ? length : decision.zero;

  Loss loss;
  if (decision.copied_at != Decision::none) {
    loss.kind = LossKind::unconverted;
    loss.byte = static_cast<std::size_t>(decision.copied_at) + 1;
    loss.unstartable = decision.copy_cause;
  } else if (decision.loss_at != Decision::none) {
    loss.byte = static_cast<std::size_t>(decision.loss_at) + 1;
    loss.code_point = decision.lost_character;
    loss.kind = loss.code_point != 0 ? LossKind::beyond_latin1 : LossKind::malformed;
  } else if (decision.zero != Decision::none) {
    loss.kind = LossKind::zero_byte;
    loss.byte = static_cast<std::size_t>(decision.zero) + 1;
  }
  if (loss.kind != LossKind::none) losses.add(input, line, loss);
  number = line;
  changed_ = false;
  if (!streaming && !write(decision, converted, blocks, out)) return second_pass_failed();
  if (part.has_newline && !out.put('\n')) return Outcome::cannot_write;
  return Outcome::done;
}

}  // namespace marletconv
