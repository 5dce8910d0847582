/*
 * Builds the expected values for code-page tests from two independent sources: iconv, asked for
 * one byte at a time, and the reference tables, which give both the list of pages and their units.
 */
#include "codepage_test_support.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <windows_pages.h>

namespace wincompat_test {

const std::vector<single_byte_page> single_byte_pages = [] {
  std::vector<single_byte_page> pages;
  for (const unsigned page : reference::windows_code_pages) {
    // Page 1252 becomes "CP1252", the form iconv_open takes.
    pages.push_back({page, "CP" + std::to_string(page)});
  }
  return pages;
}();

std::optional<WCHAR> iconv_unit(const std::string &iconv_name, unsigned char byte) {
  // A fresh converter per byte, to UTF-32, so that nothing is shared with the code under test.
  iconv_t converter = iconv_open("UTF-32LE", iconv_name.c_str());
  // An encoding name iconv does not know gives the same empty result as an undefined byte.
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char in = static_cast<char>(byte);
  char *in_next = &in;
  size_t in_left = 1;
  unsigned char out[16];
  char *out_next = reinterpret_cast<char *>(out);
  size_t out_left = sizeof out;
  bool ok = iconv(converter, &in_next, &in_left, &out_next, &out_left) != static_cast<size_t>(-1);
  // Pages with combining marks keep a base letter back until the end of the input.
  ok = ok && iconv(converter, nullptr, nullptr, &out_next, &out_left) != static_cast<size_t>(-1);
  iconv_close(converter);
  // Exactly one UTF-32 unit must come out; UTF-32LE adds no byte-order mark to the count.
  if (!ok || sizeof out - out_left != 4) return std::nullopt;
  // Bytes AC 20 00 00 give 0x20AC; the top byte is widened first because shifting it as an int
  // could overflow.
  const uint32_t code_point = out[0] | out[1] << 8 | out[2] << 16 | uint32_t{out[3]} << 24;
  if (code_point > 0xFFFF) return std::nullopt;
  return static_cast<WCHAR>(code_point);
}

std::vector<WCHAR> windows_units(UINT code_page) {
  const reference::page_high_bytes *page = reference::windows_high_bytes(code_page);
  if (page == nullptr) {
    ADD_FAILURE() << "platform/data/windows_mbtable.txt has no full table of code page "
                  << code_page;
    return {};
  }
  std::vector<WCHAR> units;
  for (int byte = 0; byte < 0x80; ++byte) units.push_back(static_cast<WCHAR>(byte));
  // The first of these lands at index 0x80, after the 128 ASCII units.
  for (const char32_t unit : page->units) units.push_back(static_cast<WCHAR>(unit));
  return units;
}

std::string all_bytes() {
  // Sized up front, so the zero byte counts as content.
  std::string bytes(256, '\0');
  for (int byte = 0; byte < 256; ++byte) bytes[byte] = static_cast<char>(byte);
  return bytes;
}

}  // namespace wincompat_test
