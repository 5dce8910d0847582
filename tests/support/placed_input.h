#pragma once

// A copy of an input at a chosen alignment with nothing readable or writable past its end.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

// A copy of an input whose first byte sits offset bytes past a 64-byte boundary and whose last
// byte (or terminator) ends the heap block, so that a read past the end is a fault under
// AddressSanitizer. With garbage, the bytes before the text in its 64-byte block, and 64 after
// it, hold bytes that no UTF-8 reading may take in.
class PlacedInput {
 public:
  PlacedInput(const std::string &text, size_t offset, bool terminated = false, bool garbage = false)
      : size_(text.size()) {
    const size_t after = garbage ? 64 : 0;
    const size_t bytes = offset + text.size() + (terminated ? 1 : 0) + after;
    block_.reset(static_cast<uint8_t *>(::operator new(bytes != 0 ? bytes : 1, alignment)));
    static const uint8_t noise[] = {0x80, 0xC3, 0x00, 0xFF, 0xE2, 0x82, 0xF0};
    for (size_t i = 0; i < bytes; ++i) block_.get()[i] = noise[i % sizeof noise];
    data_ = block_.get() + offset;
    std::memcpy(data_, text.data(), text.size());
    if (terminated) data_[text.size()] = 0;
  }
  const uint8_t *data() const { return data_; }
  size_t size() const { return size_; }

 private:
  static constexpr std::align_val_t alignment{64};
  struct Release {
    void operator()(uint8_t *p) const { ::operator delete(p, alignment); }
  };
  size_t size_;
  std::unique_ptr<uint8_t, Release> block_;
  uint8_t *data_ = nullptr;
};
