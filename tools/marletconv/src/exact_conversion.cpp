#include "exact_conversion.h"

#include <algorithm>
#include <cstring>

#include <marlet_common/utf8_bytes.h>
#include <wincompat/codepage.h>

#include "utf8_character.h"

namespace marletconv {

using program_support::Encoding;

namespace {

using marlet_utf8::is_continuation;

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

char *put_utf8(char32_t c, char *out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | c >> 6);
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | c >> 12);
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | c >> 18);
    *out++ = static_cast<char>(0x80 | (c >> 12 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

ExactConverter::ExactConverter(Encoding from, Encoding to) : from_(from), to_(to) {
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
    for (int b = 0; b < 256; ++b) {
      code_point_of_byte_[b] = units[b];
      char *end = put_utf8(units[b], utf8_of_byte_[b].bytes);
      utf8_of_byte_[b].length = static_cast<unsigned char>(end - utf8_of_byte_[b].bytes);
    }
  }
  if (to_.kind == Encoding::Kind::latin1) {
    byte_of_.assign(0x10000, -1);
    for (int u = 0; u < 0x100; ++u) byte_of_[u] = static_cast<std::int16_t>(u);
  } else if (to_.kind == Encoding::Kind::code_page) {
    // Every unit of the Basic Multilingual Plane but the surrogates (a pair of which would be
    // one character) through the platform's encoder at once; a '?' that does not stand for '?'
    // is the default for a character the page lacks.
    byte_of_.assign(0x10000, -1);
    std::vector<WCHAR> units;
    units.reserve(0x10000);
    for (std::size_t u = 0; u < 0x10000; ++u)
      if (u < 0xD800 || u > 0xDFFF) units.push_back(static_cast<WCHAR>(u));
    std::vector<char> bytes(units.size());
    BOOL used_default = 0;
    WideCharToMultiByte(to_.code_page, 0, units.data(), static_cast<int>(units.size()),
                        bytes.data(), static_cast<int>(bytes.size()), "?", &used_default);
    for (std::size_t i = 0; i < units.size(); ++i) {
      if (bytes[i] != '?' || units[i] == '?')
        byte_of_[units[i]] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]));
    }
    for (const PageDecompositions &page : page_decompositions) {
      if (page.code_page != to_.code_page) continue;
      decompositions_ = &page;
      for (std::size_t i = 0; i < page.count; ++i) byte_of_[page.first[i].unit] = decomposed;
    }
  }
}

char *ExactConverter::reserve(std::size_t bytes) {
  if (bytes > capacity_) {
    // Not set to anything: a long line's buffer is only touched as far as it is written.
    buffer_.reset(new char[bytes]);
    capacity_ = bytes;
  }
  return buffer_.get();
}

inline bool ExactConverter::put_single_byte(char32_t c, char *&out) const {
  const int byte = c < 0x10000 ? byte_of_[c] : -1;
  if (byte >= 0) {
    *out++ = static_cast<char>(byte);
    return true;
  }
  return byte == decomposed && put_decomposed(c, out);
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
  loss.kind = kind == LossKind::not_in_page && to_.kind == Encoding::Kind::latin1
                  ? LossKind::beyond_latin1
                  : kind;
  loss.byte = at + 1;
  loss.code_point = code_point;
  loss.code_page = to_.code_page;
}

void ExactConverter::from_single_byte_to_utf8(const unsigned char *in, std::size_t n) {
  char *const start = reserve(3 * n + 8);
  char *out = start;
  std::size_t i = 0;
  if (from_.kind == Encoding::Kind::code_page && n >= platform_piece) {
    // Long text through the platform's vector decoder and encoder, a piece at a time so that
    // the UTF-16 between them stays small and in the cache.
    units_.resize(platform_piece);
    for (; i + platform_piece <= n; i += platform_piece) {
      const char *piece = reinterpret_cast<const char *>(in + i);
      const int units = MultiByteToWideChar(from_.code_page, 0, piece, int{platform_piece},
                                            units_.data(), int{platform_piece});
      out += WideCharToMultiByte(CP_UTF8, 0, units_.data(), units, out, 3 * int{platform_piece},
                                 nullptr, nullptr);
    }
  }
  while (i < n) {
    copy_ascii(in, n, i, out);
    for (; i < n && in[i] >= 0x80; ++i) {
      const Utf8Form &form = utf8_of_byte_[in[i]];
      std::memcpy(out, form.bytes, 3);  // the buffer always has room for three
      out += form.length;
    }
  }
  size_ = static_cast<std::size_t>(out - start);
}

void ExactConverter::from_utf8(const unsigned char *in, std::size_t n, Loss &loss) {
  char *const start = reserve(n + 8);  // no character grows
  char *out = start;
  const bool to_utf8 = to_.kind == Encoding::Kind::utf8;
  for (std::size_t i = 0; i < n;) {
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
      const Character c = utf8_character(in, i, n);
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
  // A byte may become a letter and two marks.
  char *const start = reserve(decompositions_ != nullptr ? 3 * n : n);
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
    from_single_byte_to_utf8(in, n);
  else
    between_single_bytes(in, n, loss);
}

}  // namespace marletconv
