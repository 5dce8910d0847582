#include "line_conversion.h"

#include <cstring>

#include <marlet/marlet.h>
#include <marlet_common/utf8_character.h>
#include <marlet_kernels/kernels.h>
#include <vorel/heap.h>
#include <vorel/localization.h>

#include "utf8_form_limit.h"

namespace marletconv {

namespace {

// The character that starts at text[i] (of n bytes) when it is well-formed UTF-8 of more than
// one byte, else 0.
char32_t well_formed_multibyte(const unsigned char *text, std::size_t i, std::size_t n) {
  if (marlet_utf8::is_ascii(text[i])) return 0;
  const marlet_utf8::character c = marlet_utf8::read_character(text + i, n - i);
  return c.well_formed ? c.code_point : 0;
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
    // The kernels that utftolatin runs tell what it did: where it gave up and copied the line,
    // or else where the line first left the text that it converts without loss.
    // Text that it converts without loss holds no byte that makes it copy, and ends where a
    // sequence does: the search for one starts past it.
    const std::size_t lossless = marlet_kernels::utf8_latin1_span(input, n);
    const std::size_t copied_at =
        lossless + marlet_kernels::utf8_to_latin_copy_cause(input + lossless, n - lossless);
    if (copied_at < n) {
      loss.kind = LossKind::unconverted;
      loss.byte = copied_at + 1;
      loss.unstartable = input[copied_at];
    } else if (lossless < n) {
      loss.byte = lossless + 1;
      loss.code_point = well_formed_multibyte(input, lossless, n);
      loss.kind = loss.code_point != 0 ? LossKind::beyond_latin1 : LossKind::malformed;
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
