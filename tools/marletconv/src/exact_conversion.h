#pragma once

// A line converted exactly between two encodings, as iconv converts it: every character of a
// UTF-16 input, and every byte of a single-byte input (ASCII's high bytes aside), decodes to its
// character (as Windows decodes it: a letter and its combining
// marks stay apart), and each character is written in the output's encoding, as a letter and
// combining marks of the page's where it lacks the composed letter (CP1255, CP1258), or, when
// that lacks it, left out and reported. Zero bytes are characters like any other.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <encoding_names.h>
#include <marlet_kernels/kernels.h>
#include <wincompat/win_types.h>

#include "line_conversion.h"
#include "page_decompositions.h"

namespace marletconv {

class ExactConverter {
 public:
  // Takes what the pages' characters are from the platform's code-page calls, once. With
  // transliterate, a character that a single-byte output lacks is written as glibc's iconv
  // writes it with //TRANSLIT (its own "?" for one it knows no other way for still counts as
  // lost). UTF-16 is read as the UTF-8 that Utf16Decoder makes of it, and written from UTF-8.
  ExactConverter(program_support::Encoding from, program_support::Encoding to,
                 bool transliterate = false);
  ~ExactConverter();
  ExactConverter(const ExactConverter &) = delete;
  ExactConverter &operator=(const ExactConverter &) = delete;

  // A new input begins: UTF-16 is written with its mark again.
  void start_input() { mark_due_ = output_.kind == program_support::Encoding::Kind::utf16; }

  // Converts n bytes of line, leaving out malformed UTF-8 and characters that the output's
  // encoding lacks; the first such is in loss (malformed, beyond_latin1 or not_in_page). The
  // result is data() and size(), valid until the next call. Throws std::bad_alloc when memory
  // runs out.
  void convert(const char *line, std::size_t n, Loss &loss);
  const char *data() const { return result_; }
  bool reads_utf8() const { return from_.kind == program_support::Encoding::Kind::utf8; }
  // The input's encoding as named, UTF-16 among them.
  const program_support::Encoding &input() const { return input_; }
  std::size_t size() const { return size_; }

 private:
  char *reserve(std::size_t bytes);
  void from_single_byte_to_utf8(const unsigned char *in, std::size_t n, Loss &loss);
  void from_utf8(const unsigned char *in, std::size_t n, Loss &loss);
  void between_single_bytes(const unsigned char *in, std::size_t n, Loss &loss);
  // Writes code_point in the output's single-byte encoding, as one byte or as a letter and
  // its combining marks; false when the encoding lacks it.
  bool put_single_byte(char32_t code_point, char *&out);
  bool put_decomposed(char32_t code_point, char *&out) const;
  // Writes what glibc's iconv transliterates code_point to; false when it has nothing but
  // its "?".
  bool put_transliterated(char32_t code_point, char *&out);
  void to_utf16();
  void lost(LossKind kind, std::size_t at, char32_t code_point, Loss &loss) const;

  program_support::Encoding input_, output_;  // as named
  program_support::Encoding from_;            // as converted: UTF-8 in place of UTF-16
  program_support::Encoding to_;
  bool mark_due_ = false;  // UTF-16's byte-order mark is still to be written
  // A byte of a single-byte input that is no character (ASCII's high bytes).
  static constexpr char32_t no_character = 0xFFFFFFFF;
  // //TRANSLIT: glibc's converter to the output, and what it made of each character so far.
  void *transliterator_ = nullptr;
  std::unordered_map<char32_t, std::string> transliterations_;
  // A transliteration longer than this is not used: room for it is kept per input byte.
  static constexpr std::size_t longest_transliteration = 8;
  char32_t code_point_of_byte_[256];                    // a single-byte input's characters
  const PageDecompositions *decompositions_ = nullptr;  // the output page's, if it has any
  // The kernels' tables: a single-byte input's characters as UTF-8, and a single-byte output's
  // byte of each BMP character beyond ASCII that it writes as one (0 for any other).
  std::unique_ptr<marlet_kernels::PageToUtf8Table> from_page_;
  struct FreedTable {
    void operator()(void *table) const { std::free(table); }
  };
  std::unique_ptr<marlet_kernels::Utf8ToPageTable, FreedTable> to_page_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::unique_ptr<char[]> utf16_;  // the output as UTF-16, when it is so written
  std::size_t utf16_capacity_ = 0;
  const char *result_ = nullptr;
};

}  // namespace marletconv
