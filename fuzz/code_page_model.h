#pragma once

// What latintoutf should give under a code page, built one byte at a time: the decoder is asked
// for each byte alone and the tests' model encodes the unit, so that the whole-string path
// (vector kernels, sizing, encoding) is held to the single-byte one. Under Windows-1252 each
// byte's unit is also held to the model's own table.

#include <array>
#include <cstdint>
#include <string>

#include <latin_reference.h>
#include <marlet_common/code_pages.h>
#include <wincompat/codepage.h>

#include "fuzz_support.h"

namespace fuzz_support {

// The single-byte Windows pages the platform layer knows.
inline constexpr const auto &code_pages = marlet_common::single_byte_code_pages;

// The UTF-8 form of text decoded through page, byte by byte.
inline std::string decoded_by_bytes(const std::string &text, unsigned page) {
  std::string utf8;
  for (const char byte : text) {
    WCHAR unit = 0;
    if (MultiByteToWideChar(page, 0, &byte, 1, &unit, 1) != 1) {
      disagreement("a single byte did not decode to one unit", std::string(1, byte));
    }
    if (page == 1252 && unit != reference::cp1252_to_unicode(static_cast<unsigned char>(byte))) {
      disagreement("Windows-1252 unit differs from the model's table", std::string(1, byte));
    }
    utf8 += reference::encode_utf8(unit);
  }
  return utf8;
}

// latintoutf's answer for text (no zero byte) under the active page.
inline std::string latin_to_utf8_expected(const std::string &text, unsigned page) {
  if (reference::valid_utf8(text)) return text;
  return decoded_by_bytes(text, page);
}

// utftolatin's answer for text (no zero byte): the model's, up to its first zero byte.
inline std::string utf8_to_latin_expected(const std::string &text) {
  const std::optional<std::string> model = reference::utf8_to_latin(text);
  if (!model) return text;
  return model->substr(0, model->find('\0'));
}

}  // namespace fuzz_support
