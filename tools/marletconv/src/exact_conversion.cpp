#include "exact_conversion.h"

#include <climits>
#include <cstring>
#include <stdexcept>

#include <wincompat/codepage.h>

namespace marletconv {

using program_support::Encoding;

namespace {

struct Character {
  char32_t code_point;
  std::size_t length;  // bytes it takes, or of the malformed part to skip
  bool well_formed;
};

// The character at text[i] of n bytes. A malformed sequence is its longest part that could
// begin a character (at least one byte), as U+FFFD replaces it.
Character utf8_character(const unsigned char *text, std::size_t i, std::size_t n) {
  const unsigned char lead = text[i];
  if (lead < 0x80) return {lead, 1, true};
  std::size_t length;
  char32_t value;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {0, 1, false};
  }
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char next = i + k < n ? text[i + k] : 0;
    const bool fits = k == 1 ? next >= low && next <= high : (next & 0xC0) == 0x80;
    if (i + k >= n || !fits) return {0, k, false};
    value = (value << 6) | (next & 0x3F);
  }
  return {value, length, true};
}

// UTF-16 of code_point; the number of units.
int utf16_of(char32_t code_point, WCHAR units[2]) {
  if (code_point < 0x10000) {
    units[0] = static_cast<WCHAR>(code_point);
    return 1;
  }
  const char32_t offset = code_point - 0x10000;
  units[0] = static_cast<WCHAR>(0xD800 + (offset >> 10));
  units[1] = static_cast<WCHAR>(0xDC00 + (offset & 0x3FF));
  return 2;
}

void append_utf8(char32_t c, std::string &out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character written in encoding (which is not UTF-8) at the end of out; false when the
// encoding lacks it.
bool append_single_byte(const Encoding &encoding, char32_t c, std::string &out) {
  if (encoding.kind == Encoding::Kind::latin1) {
    if (c > 0xFF) return false;
    out += static_cast<char>(c);
    return true;
  }
  WCHAR units[2];
  const int count = utf16_of(c, units);
  char byte;
  BOOL used_default = 0;
  if (WideCharToMultiByte(encoding.code_page, 0, units, count, &byte, 1, nullptr, &used_default) !=
          1 ||
      used_default)
    return false;
  out += byte;
  return true;
}

int checked_length(std::size_t n) {
  if (n > INT_MAX) throw std::length_error("line past 2 GiB");
  return static_cast<int>(n);
}

}  // namespace

bool ExactConverter::decode(const char *line, std::size_t n) {
  units_.resize(n);  // a byte gives at most one unit
  if (from_.kind == Encoding::Kind::latin1) {
    for (std::size_t i = 0; i < n; ++i) units_[i] = static_cast<unsigned char>(line[i]);
    return true;
  }
  const UINT page = from_.kind == Encoding::Kind::utf8 ? UINT{CP_UTF8} : from_.code_page;
  const int count =
      MultiByteToWideChar(page, 0, line, checked_length(n), units_.data(), checked_length(n));
  units_.resize(static_cast<std::size_t>(count));
  if (from_.kind != Encoding::Kind::utf8) return true;
  for (const WCHAR unit : units_)
    if (unit == 0xFFFD) return false;
  return true;
}

bool ExactConverter::encode(const char *line, std::size_t n, std::string &out) {
  const int count = checked_length(units_.size());
  switch (to_.kind) {
    case Encoding::Kind::utf8: {
      if (from_.kind == Encoding::Kind::utf8) {
        out.assign(line, n);  // well-formed: the line as it is
        return true;
      }
      const int size =
          WideCharToMultiByte(CP_UTF8, 0, units_.data(), count, nullptr, 0, nullptr, nullptr);
      if (size == 0 && count > 0) throw std::length_error("line past 2 GiB");
      out.resize(static_cast<std::size_t>(size));
      WideCharToMultiByte(CP_UTF8, 0, units_.data(), count, out.data(), size, nullptr, nullptr);
      return true;
    }
    case Encoding::Kind::latin1: {
      out.resize(units_.size());
      WCHAR all = 0;
      for (std::size_t i = 0; i < units_.size(); ++i) {
        all |= units_[i];
        out[i] = static_cast<char>(units_[i]);
      }
      return all <= 0xFF;
    }
    case Encoding::Kind::code_page: {
      out.resize(units_.size());
      BOOL used_default = 0;
      const int size = WideCharToMultiByte(to_.code_page, 0, units_.data(), count, out.data(),
                                           count, nullptr, &used_default);
      out.resize(static_cast<std::size_t>(size));
      return !used_default;
    }
  }
  return false;
}

void ExactConverter::convert_slowly(const char *line, std::size_t n, std::string &out,
                                    Loss &loss) const {
  const auto *bytes = reinterpret_cast<const unsigned char *>(line);
  out.clear();
  for (std::size_t i = 0; i < n;) {
    Character c{0, 1, true};
    if (from_.kind == Encoding::Kind::utf8)
      c = utf8_character(bytes, i, n);
    else
      c.code_point = units_[i];  // one unit a byte, never a surrogate
    bool kept = c.well_formed;
    if (kept) {
      if (to_.kind == Encoding::Kind::utf8)
        append_utf8(c.code_point, out);
      else
        kept = append_single_byte(to_, c.code_point, out);
    }
    if (!kept && loss.kind == LossKind::none) {
      loss.kind = !c.well_formed                       ? LossKind::malformed
                  : to_.kind == Encoding::Kind::latin1 ? LossKind::beyond_latin1
                                                       : LossKind::not_in_page;
      loss.byte = i + 1;
      loss.code_point = c.code_point;
      loss.code_page = to_.code_page;
    }
    i += c.length;
  }
}

void ExactConverter::convert(const char *line, std::size_t n, std::string &out, Loss &loss) {
  loss = Loss();
  if (decode(line, n) && encode(line, n, out)) return;
  convert_slowly(line, n, out, loss);
}

}  // namespace marletconv
