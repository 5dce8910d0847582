#pragma once

// A string matrix's elements as the host keeps them: one block of text, each element followed by
// its NUL, and where each starts. A million short strings cost two blocks rather than a million.

#include <cstddef>
#include <memory>
#include <vector>

namespace vorel_host {

class StringTable {
 public:
  std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
  // Element i, NUL-terminated, and its length without the NUL; i below size().
  const char *at(std::size_t i) const { return text_.get() + starts_[i]; }
  std::size_t length(std::size_t i) const { return starts_[i + 1] - starts_[i] - 1; }

  // Copies count NUL-terminated strings; false, and the table left as it was, for a null where
  // one is needed, a string too long for the variable API's int lengths, or exhausted memory.
  bool assign(const char *const *elements, int count) noexcept;

 private:
  std::vector<std::size_t> starts_;  // size() + 1 offsets into text_, the last its end
  std::unique_ptr<char[]> text_;
};

}  // namespace vorel_host
