#pragma once

// What the fuzz targets share: how the input is read and how a disagreement is reported.
//
// The first byte of an input chooses where the text lies against a 64-byte boundary (and, for
// the C-string reading, the piece size); the rest is the text.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace fuzz_support {

struct fuzz_input {
  unsigned offset = 0;  // 0 to 63
  unsigned choice = 0;  // the first byte whole, for other choices
  std::string text;
};

inline fuzz_input split(const uint8_t *data, size_t size) {
  fuzz_input input;
  if (size == 0) return input;
  input.choice = data[0];
  input.offset = data[0] % 64;
  input.text.assign(reinterpret_cast<const char *>(data + 1), size - 1);
  return input;
}

// A copy at offset past a 64-byte boundary, ending where its heap block ends (with a
// terminator after it when asked), so that AddressSanitizer sees a read past the end.
class placed_text {
 public:
  placed_text(const std::string &text, unsigned offset, bool terminated) {
    void *block = nullptr;
    const size_t bytes = offset + text.size() + (terminated ? 1 : 0);
    if (posix_memalign(&block, 64, bytes != 0 ? bytes : 1) != 0) std::abort();
    block_.reset(static_cast<uint8_t *>(block));
    data_ = block_.get() + offset;
    std::memcpy(data_, text.data(), text.size());
    if (terminated) data_[text.size()] = 0;
  }
  const uint8_t *data() const { return data_; }

 private:
  struct release {
    void operator()(uint8_t *p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, release> block_;
  uint8_t *data_ = nullptr;
};

// Reports a disagreement with the text that caused it and stops, so that the fuzzer keeps the
// input.
[[noreturn]] inline void disagreement(const char *what, const std::string &text) {
  std::fprintf(stderr, "%s for %zu bytes:", what, text.size());
  for (unsigned char b : text) std::fprintf(stderr, " %02x", b);
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace fuzz_support
