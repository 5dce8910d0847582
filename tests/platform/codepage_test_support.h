#pragma once

// Independent references and guarded buffers for the code-page tests.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <wincompat/win_types.h>

namespace wincompat_test {

struct single_byte_page {
  UINT code_page;
  const char *iconv_name;
};

// Every single-byte page that the layer decodes, 1252 included.
extern const std::vector<single_byte_page> single_byte_pages;

// The unit that iconv decodes byte to in the named page, or nothing when it leaves it undefined.
std::optional<WCHAR> iconv_unit(const char *iconv_name, unsigned char byte);

// The 256 units that Windows decodes the bytes of code_page to, from the tables in
// platform/data/windows_mbtable.txt (ASCII below 0x80); empty, with a test failure, when the file
// does not hold the page.
std::vector<WCHAR> windows_units(UINT code_page);

// UTF-8 of one code point, written out the textbook way.
std::string reference_utf8(uint32_t code_point);

// UTF-16 of one code point.
std::vector<WCHAR> reference_utf16(uint32_t code_point);

// All 256 byte values in order, as a string of length 256.
std::string all_bytes();

// A buffer of size elements followed by canary elements, every element first set to a known
// value so that both overruns and writes after a refused call show.
template <typename T>
class guarded_buffer {
 public:
  static constexpr size_t canary_count = 16;
  static constexpr T unwritten = static_cast<T>(0x5A5A);

  explicit guarded_buffer(size_t size) : size_(size), storage_(size + canary_count, unwritten) {}

  T *data() { return storage_.data(); }
  int size() const { return static_cast<int>(size_); }
  std::vector<T> contents() const {
    return std::vector<T>(storage_.begin(), storage_.begin() + size_);
  }
  bool canaries_intact() const { return untouched_from(size_); }
  bool untouched() const { return untouched_from(0); }

 private:
  bool untouched_from(size_t first) const {
    for (size_t i = first; i < storage_.size(); ++i) {
      if (storage_[i] != unwritten) return false;
    }
    return true;
  }

  size_t size_;
  std::vector<T> storage_;
};

}  // namespace wincompat_test
