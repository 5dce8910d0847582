#pragma once

// What the code-page tests hold the platform layer to beside the tests' model: glibc iconv's
// decoding, and the pages' tables as the model reads them from platform/data/windows_mbtable.txt.

#include <optional>
#include <string>
#include <vector>

#include <wincompat/win_types.h>

namespace wincompat_test {

struct SingleBytePage {
  UINT code_page;
  std::string iconv_name;
};

// Every single-byte page that the layer decodes, 1252 included.
extern const std::vector<SingleBytePage> single_byte_pages;

// The unit that iconv decodes byte to in the named page, or nothing when it leaves it undefined.
std::optional<WCHAR> iconv_unit(const std::string &iconv_name, unsigned char byte);

// The 256 units that Windows decodes the bytes of code_page to (ASCII below 0x80); empty, with a
// test failure, when the data file does not hold the whole page.
std::vector<WCHAR> windows_units(UINT code_page);

// A call that a conversion must refuse, returning 0 and writing nothing: its arguments in the
// order both functions take them, the last two WideCharToMultiByte's alone.
template <typename From, typename To>
struct RefusedCall {
  const char *what;
  UINT code_page;
  DWORD flags;
  const From *input;
  int length;
  To *output;
  int size;
  const char *default_char = nullptr;
  BOOL *used_default = nullptr;
};

// All 256 byte values in order, as a string of length 256.
std::string all_bytes();

}  // namespace wincompat_test
