#include "line_conversion.h"

#include <cstring>

#include <marlet/marlet.h>
#include <marlet_common/utf8_bytes.h>
#include <vorel/heap.h>
#include <vorel/localization.h>

#include "utf8_character.h"
#include "utf8_form_limit.h"

namespace marletconv {

namespace {

using marlet_utf8::is_continuation;

// The character that starts at text[i] (of n bytes) when it is well-formed UTF-8 of more than
// one byte, else 0.
char32_t well_formed_multibyte(const unsigned char *text, std::size_t i, std::size_t n) {
  if (marlet_utf8::is_ascii(text[i])) return 0;
  const Character c = utf8_character(text, i, n);
  return c.well_formed ? c.code_point : 0;
}

// Where and how text (n bytes, no zero byte) first leaves the form that utftolatin converts
// without loss: bytes 01..7F, and C2 or C3 with a continuation byte.
Loss first_latin_loss(const unsigned char *text, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b = text[i];
    if (b < 0x80) {
      ++i;
    } else if ((b == 0xC2 || b == 0xC3) && i + 1 < n && is_continuation(text[i + 1])) {
      i += 2;
    } else {
      break;
    }
  }
  Loss loss;
  if (i == n) return loss;
  loss.byte = i + 1;
  loss.code_point = well_formed_multibyte(text, i, n);
  loss.kind = loss.code_point != 0 ? LossKind::beyond_latin1 : LossKind::malformed;
  return loss;
}

// Whether utftolatin lost text of input (n bytes, no zero byte) in making output (r bytes up to
// its first zero). When it decoded the input, each character of one or two bytes gave one byte
// and each sequence it dropped took at least its lead byte, which is no continuation byte; so
// the output is n - c bytes long (c: continuation bytes of the input) exactly when nothing was
// dropped, and a character above U+00FF shows as a byte C4 or higher (a lead C0 or C1 is always
// dropped). An output of n bytes is either a copy of the input or ASCII: nothing lost.
bool latin_lost_text(const unsigned char *input, std::size_t n, std::size_t r) {
  if (r == n) return false;
  std::size_t continuations = 0;
  unsigned beyond = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char b = input[i];
    continuations += is_continuation(b);
    beyond |= b >= 0xC4 || b == 0xC0 || b == 0xC1;
  }
  return beyond != 0 || r != n - continuations;
}

// The 0-based offset of the first byte that stands where utftolatin expects a character to begin
// and cannot begin one (80 to BF, FE, FF), or n. It reads sequences as utftolatin does: a lead
// announces how many continuation bytes follow, and the sequence ends after them or at the
// first byte that is not one, which it takes with it.
std::size_t first_unstartable_byte(const unsigned char *text, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    const unsigned char lead = text[i++];
    std::size_t more;
    if (lead < 0x80) {
      continue;
    } else if (lead < 0xC0 || lead >= 0xFE) {
      return i - 1;
    } else if (lead < 0xE0) {
      more = 1;
    } else if (lead < 0xF0) {
      more = 2;
    } else if (lead < 0xF8) {
      more = 3;
    } else if (lead < 0xFC) {
      more = 4;
    } else {
      more = 5;
    }
    for (; more > 0 && i < n; --more) {
      if (!is_continuation(text[i++])) break;
    }
  }
  return n;
}

// Whether text (n bytes) holds a byte from 80 up. A loop with no early exit, which compilers
// turn into vector code.
bool has_high_byte(const unsigned char *text, std::size_t n) {
  unsigned char all = 0;
  for (std::size_t i = 0; i < n; ++i) all |= text[i];
  return (all & 0x80) != 0;
}

}  // namespace

ConvertedLine::~ConvertedLine() {
  VOREL_FREE(text_);
}

Conversion convert_line(Direction direction, char *text, std::size_t length, ConvertedLine &result,
                        Loss &loss) {
  text[length] = '\0';
  const std::size_t n = std::strlen(text);
  VOREL_FREE(result.text_);
  result.text_ = direction == Direction::to_latin ? utftolatin(text) : latintoutf(text);
  result.size_ = 0;
  const auto *input = reinterpret_cast<const unsigned char *>(text);
  if (result.text_ != nullptr) result.size_ = std::strlen(result.text_);

  loss = Loss();
  if (direction == Direction::to_latin) {
    if (result.text_ == nullptr) return Conversion::out_of_memory;
    if (latin_lost_text(input, n, result.size_)) {
      loss = first_latin_loss(input, n);
    } else if (result.size_ == n && has_high_byte(input, n)) {
      // Of n bytes and not ASCII: the copy that utftolatin hands back, still UTF-8.
      loss.kind = LossKind::unconverted;
      const std::size_t at = first_unstartable_byte(input, n);
      loss.byte = at + 1;
      loss.unstartable = at < n ? input[at] : 0;
    }
  } else if (result.text_ == nullptr || (result.size_ == n && IsValidUTF8(text) == 0)) {
    // Text that is not UTF-8 always grows when it is converted; the same length means that
    // latintoutf fell back to a copy, which it does when memory runs out or the result would be
    // too large. A null result means that not even the copy could be made.
    const bool needed_converting = result.text_ != nullptr || IsValidUTF8(text) == 0;
    VOREL_FREE(result.text_);
    result.text_ = nullptr;
    result.size_ = 0;
    return needed_converting && utf8_form_too_long(input, n) ? Conversion::too_long
                                                             : Conversion::out_of_memory;
  }
  if (loss.kind == LossKind::none && n < length) {
    loss.kind = LossKind::zero_byte;
    loss.byte = n + 1;
  }
  return Conversion::done;
}

}  // namespace marletconv
