#pragma once

// A buffer of size elements followed by canary elements, every element first set to a known
// value, so that both overruns and writes after a refused call show.

#include <cstddef>
#include <vector>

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
