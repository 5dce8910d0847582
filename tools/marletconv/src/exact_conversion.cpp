#include "exact_conversion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <iconv.h>

#include <marlet_common/utf8_bytes.h>
#include <marlet_common/utf8_character.h>
#include <wincompat/codepage.h>

#include "utf16_text.h"

namespace marletconv {

using program_support::Encoding;

namespace {

using marlet_utf8::is_continuation;
using marlet_utf8::put_utf8;

// Copies the ASCII from in[i] on to out, eight bytes at a time while they are all ASCII, and
// moves both on past it.
inline void copy_ascii(const unsigned char *in, std::size_t n, std::size_t &i, char *&out) {
  for (; i + 8 <= n; i += 8, out += 8) {
    std::uint64_t word;
    std::memcpy(&word, in + i, 8);
    if ((word & 0x8080808080808080u) != 0) break;
    std::memcpy(out, &word, 8);
  }
  for (; i < n && in[i] < 0x80; ++i) *out++ = static_cast<char>(in[i]);
}

// Where ISO-8859-15 differs from ISO-8859-1: its byte, and the character there.
constexpr struct {
  unsigned char byte;
  char16_t unit;
} latin9_changes[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
                      {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178}};

// The name glibc's iconv gives a single-byte encoding.
std::string iconv_name(const Encoding &encoding) {
  return encoding.kind == Encoding::Kind::code_page && encoding.code_page == 874
             ? "WINDOWS-874"
             : program_support::encoding_name(encoding);
}

}  // namespace

ExactConverter::ExactConverter(Encoding from, Encoding to, bool transliterate)
    : input_(from), output_(to), from_(from), to_(to) {
  // UTF-16 is converted as the UTF-8 it is decoded to and encoded from.
  if (from_.is_utf16()) from_ = Encoding{Encoding::Kind::utf8, 0};
  if (to_.is_utf16()) to_ = Encoding{Encoding::Kind::utf8, 0};
  start_input();
  if (from_.kind != Encoding::Kind::utf8) {
    // Every byte's character, as the platform decodes the page (Latin-1: the byte's value).
    WCHAR units[256];
    char bytes[256];
    for (int b = 0; b < 256; ++b) {
      bytes[b] = static_cast<char>(b);
      units[b] = static_cast<WCHAR>(b);
    }
    if (from_.kind == Encoding::Kind::code_page)
      MultiByteToWideChar(from_.code_page, 0, bytes, 256, units, 256);
    if (from_.kind == Encoding::Kind::latin9)
      for (const auto &change : latin9_changes) units[change.byte] = change.unit;
    from_page_ = std::make_unique<marlet_kernels::PageToUtf8Table>();
    for (int b = 0; b < 256; ++b) {
      auto &form = from_page_->utf8[b];
      form = {};
      if (from_.kind == Encoding::Kind::ascii && b >= 0x80) {
        code_point_of_byte_[b] = no_character;
        continue;
      }
      code_point_of_byte_[b] = units[b];
      char *end = put_utf8(units[b], reinterpret_cast<char *>(form.bytes));
      form.length = static_cast<std::uint8_t>(end - reinterpret_cast<char *>(form.bytes));
      if (b >= 0x80 && units[b] == b) from_page_->keeps_value[b / 8] |= 1u << (b % 8);
    }
  }
  if (to_.kind != Encoding::Kind::utf8) {
    // The kernel's table holds what the converter writes as one byte; everything else (a
    // letter and its marks, a transliteration, a loss) is 0 and stops it, for put_single_byte
    // to decide. Zeroed memory: only the pages of it that hold a character are ever written.
    to_page_.reset(static_cast<marlet_kernels::Utf8ToPageTable *>(
        std::calloc(1, sizeof(marlet_kernels::Utf8ToPageTable))));
    if (!to_page_) throw std::bad_alloc();
    std::uint8_t *const byte_of = to_page_->byte_of;
    if (to_.kind == Encoding::Kind::latin1 || to_.kind == Encoding::Kind::latin9) {
      for (int u = 0x80; u < 0x100; ++u) byte_of[u] = static_cast<std::uint8_t>(u);
      if (to_.kind == Encoding::Kind::latin9) {
        for (const auto &change : latin9_changes) {
          byte_of[change.byte] = 0;
          byte_of[change.unit] = change.byte;
        }
      }
    } else if (to_.kind == Encoding::Kind::code_page) {
      // The way back from the platform's decoding of the page's high bytes: the platform writes
      // each character as the first byte that decodes to it, and every other one, but ASCII, as
      // its default.
      WCHAR units[128];
      char bytes[128];
      for (int b = 0; b < 128; ++b) bytes[b] = static_cast<char>(0x80 + b);
      MultiByteToWideChar(to_.code_page, 0, bytes, 128, units, 128);
      for (int b = 127; b >= 0; --b)
        if (units[b] >= 0x80) byte_of[units[b]] = static_cast<std::uint8_t>(0x80 + b);
      for (const PageDecompositions &page : page_decompositions) {
        if (page.code_page != to_.code_page) continue;
        decompositions_ = &page;
        for (std::size_t i = 0; i < page.count; ++i) byte_of[page.first[i].unit] = 0;
      }
    }
    for (int c = 0x80; c < 0x100; ++c)
      if (byte_of[c] == c)
        to_page_->keeps_value[c / 8] |= static_cast<unsigned char>(1u << (c % 8));
  }
  if (transliterate && to_.kind != Encoding::Kind::utf8) {
    const iconv_t cd = iconv_open((iconv_name(to_) + "//TRANSLIT").c_str(), "UTF-8");
    if (cd != reinterpret_cast<iconv_t>(-1)) transliterator_ = cd;
  }
}

ExactConverter::~ExactConverter() {
  if (transliterator_ != nullptr) iconv_close(static_cast<iconv_t>(transliterator_));
}

bool ExactConverter::put_transliterated(char32_t c, char *&out) {
  auto found = transliterations_.find(c);
  if (found == transliterations_.end()) {
    char utf8[4];
    char *in = utf8;
    std::size_t in_left = static_cast<std::size_t>(put_utf8(c, utf8) - utf8);
    char written[4 * longest_transliteration];
    char *at = written;
    std::size_t room = sizeof written;
    const auto cd = static_cast<iconv_t>(transliterator_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool whole = iconv(cd, &in, &in_left, &at, &room) != static_cast<std::size_t>(-1) &&
                       iconv(cd, nullptr, nullptr, &at, &room) != static_cast<std::size_t>(-1);
    std::string text(written, static_cast<std::size_t>(at - written));
    // glibc's own default for a character it knows nothing for tells nothing of it.
    if (!whole || text == "?" || text.size() > longest_transliteration) text.clear();
    found = transliterations_.emplace(c, std::move(text)).first;
  }
  if (found->second.empty()) return false;
  std::memcpy(out, found->second.data(), found->second.size());
  out += found->second.size();
  return true;
}

char *ExactConverter::reserve(std::size_t bytes) {
  if (bytes > capacity_) {
    // Not set to anything: a long line's buffer is only touched as far as it is written.
    buffer_.reset(new char[bytes]);
    capacity_ = bytes;
  }
  return buffer_.get();
}

inline bool ExactConverter::put_single_byte(char32_t c, char *&out) {
  // ASCII is itself in every single-byte output.
  const int byte = c < 0x80 ? static_cast<int>(c) : c < 0x10000 ? to_page_->byte_of[c] : 0;
  if (c < 0x80 || byte != 0) {
    *out++ = static_cast<char>(byte);
    return true;
  }
  if (decompositions_ != nullptr && put_decomposed(c, out)) return true;
  return transliterator_ != nullptr && c != no_character && put_transliterated(c, out);
}

bool ExactConverter::put_decomposed(char32_t c, char *&out) const {
  const PageDecomposition *const end = decompositions_->first + decompositions_->count;
  const PageDecomposition *found = std::lower_bound(
      decompositions_->first, end, c,
      [](const PageDecomposition &entry, char32_t unit) { return entry.unit < unit; });
  if (found == end || found->unit != c) return false;
  std::memcpy(out, found->bytes, found->length);
  out += found->length;
  return true;
}

void ExactConverter::lost(LossKind kind, std::size_t at, char32_t code_point, Loss &loss) const {
  if (loss.kind != LossKind::none) return;
  loss.kind = kind;
  if (kind == LossKind::not_in_page) {
    // Told apart by what lacks the character: ASCII's input, Latin-1, another encoding.
    if (code_point == no_character) {
      loss.kind = LossKind::no_character;
      loss.encoding = "ASCII";
    } else if (to_.kind == Encoding::Kind::latin1) {
      loss.kind = LossKind::beyond_latin1;
    } else if (to_.kind != Encoding::Kind::code_page) {
      loss.kind = LossKind::not_in_encoding;
      loss.encoding = output_.kind == Encoding::Kind::ascii ? "ASCII" : "ISO-8859-15";
    }
  }
  if (kind == LossKind::malformed && input_.is_utf16()) loss.encoding = "UTF-16";
  loss.byte = at + 1;
  loss.code_point = code_point;
  loss.code_page = to_.code_page;
}

void ExactConverter::from_single_byte_to_utf8(const unsigned char *in, std::size_t n, Loss &loss) {
  auto *const start = reinterpret_cast<unsigned char *>(reserve(3 * n + 8));
  unsigned char *out = start;
  for (std::size_t i = 0;;) {
    const marlet_kernels::PageRun run =
        marlet_kernels::page_to_utf8(in + i, n - i, *from_page_, out);
    i += run.read;
    out += run.written;
    if (i == n) break;
    // A byte that is no character (ASCII's high bytes) is left out.
    lost(LossKind::not_in_page, i, no_character, loss);
    ++i;
  }
  size_ = static_cast<std::size_t>(out - start);
}

void ExactConverter::from_utf8(const unsigned char *in, std::size_t n, Loss &loss) {
  // No character grows, but for a transliteration.
  char *const start = reserve(transliterator_ != nullptr ? longest_transliteration * n + 8 : n + 8);
  char *out = start;
  const bool to_utf8 = to_.kind == Encoding::Kind::utf8;
  if (to_utf8 && marlet_kernels::utf8_valid(in, n)) {
    // Well-formed UTF-8 (to UTF-8 or UTF-16) is itself: one vector pass tells.
    std::memcpy(out, in, n);
    size_ = n;
    return;
  }
  for (std::size_t i = 0; i < n;) {
    if (!to_utf8) {
      // What the page writes as one byte goes through the kernel, up to a character it cannot
      // write: that one is decided below.
      const marlet_kernels::PageRun run = marlet_kernels::utf8_to_page(
          in + i, n - i, *to_page_, reinterpret_cast<unsigned char *>(out));
      i += run.read;
      out += run.written;
      if (i == n) break;
    }
    copy_ascii(in, n, i, out);
    while (i < n && in[i] >= 0x80) {
      const unsigned char lead = in[i];
      // Two bytes, the most common by far, without the general decoder's loop.
      if (lead >= 0xC2 && lead <= 0xDF && i + 1 < n && is_continuation(in[i + 1])) {
        if (to_utf8) {
          out[0] = static_cast<char>(lead);
          out[1] = static_cast<char>(in[i + 1]);
          out += 2;
        } else if (const char32_t c = (lead & 0x1Fu) << 6 | (in[i + 1] & 0x3Fu);
                   !put_single_byte(c, out)) {
          lost(LossKind::not_in_page, i, c, loss);
        }
        i += 2;
        continue;
      }
      const marlet_utf8::DecodedCharacter c = marlet_utf8::read_character(in + i, n - i);
      if (!c.well_formed) {
        lost(LossKind::malformed, i, 0, loss);
      } else if (to_utf8) {
        std::memcpy(out, in + i, c.length);
        out += c.length;
      } else if (!put_single_byte(c.code_point, out)) {
        lost(LossKind::not_in_page, i, c.code_point, loss);
      }
      i += c.length;
    }
  }
  size_ = static_cast<std::size_t>(out - start);
}

void ExactConverter::between_single_bytes(const unsigned char *in, std::size_t n, Loss &loss) {
  // A byte may become a letter and two marks, or a transliteration.
  char *const start = reserve(transliterator_ != nullptr   ? longest_transliteration * n
                              : decompositions_ != nullptr ? 3 * n
                                                           : n);
  char *out = start;
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t c = code_point_of_byte_[in[i]];
    if (!put_single_byte(c, out)) lost(LossKind::not_in_page, i, c, loss);
  }
  size_ = static_cast<std::size_t>(out - start);
}

void ExactConverter::convert(const char *line, std::size_t n, Loss &loss) {
  loss = Loss();
  const auto *in = reinterpret_cast<const unsigned char *>(line);
  if (from_.kind == Encoding::Kind::utf8)
    from_utf8(in, n, loss);
  else if (to_.kind == Encoding::Kind::utf8)
    from_single_byte_to_utf8(in, n, loss);
  else
    between_single_bytes(in, n, loss);
  result_ = buffer_.get();
  if (output_.is_utf16()) to_utf16();
}

void ExactConverter::to_utf16() {
  if (size_ == 0) return;  // the mark waits for the first character
  const std::size_t room = utf16_room(size_);
  if (room > utf16_capacity_) {
    utf16_.reset(new char[room]);
    utf16_capacity_ = room;
  }
  const char *end = encode_utf16(reinterpret_cast<const unsigned char *>(buffer_.get()), size_,
                                 output_.kind == Encoding::Kind::utf16be, mark_due_, utf16_.get());
  mark_due_ = false;
  result_ = utf16_.get();
  size_ = static_cast<std::size_t>(end - result_);
}

}  // namespace marletconv
