#pragma once

// A model of UTF-8 to a single-byte page and back as the exact converter's kernels take it: the
// longest stretch from the start that converts, and what it converts to.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace reference {

struct PageStretch {
  size_t read;         // bytes of the input taken
  std::string output;  // what they convert to

  bool operator==(const PageStretch &) const = default;
};

// A page as what each of its bytes is, ASCII itself; no character for a byte that has none.
struct PageModel {
  std::optional<char32_t> character[256];
  // The byte of each character of the Basic Multilingual Plane, -1 for none (the lower where two
  // bytes are the same one), made by index().
  std::vector<short> byte_of;
  void index();
};

// Well-formed characters of in from in[from] on, written as the page's byte for each, up to the
// first character that is malformed or not in the page (read, counted from from, stops at its first
// byte).
PageStretch utf8_to_page(const std::string &in, size_t from, const PageModel &page);

// The bytes a converter passes over where utf8_to_page stops at in[at]: a whole character that the
// page lacks, or one byte of a malformed one.
size_t utf8_skipped_at(const std::string &in, size_t at);

// Each byte of in from in[from] on as its character's UTF-8, up to the first byte that is no
// character.
PageStretch page_to_utf8(const std::string &in, size_t from, const PageModel &page);

}  // namespace reference
