#include "string_table.h"

#include <limits.h>
#include <string.h>

#include <cstdint>
#include <new>

namespace vorel_host {

bool StringTable::assign(const char *const *elements, int count) noexcept {
  if (count < 0 || (count > 0 && elements == nullptr)) return false;
  try {
    std::vector<std::size_t> starts;
    starts.reserve(static_cast<std::size_t>(count) + 1);
    std::size_t total = 0;
    starts.push_back(0);
    // Whether each element starts just past the one before: then they are copied in one piece,
    // as the elements of a text that a program hands over where it lies.
    bool one_after_another = true;
    for (int i = 0; i < count; ++i) {
      if (elements[i] == nullptr) return false;
      one_after_another =
          one_after_another && reinterpret_cast<std::uintptr_t>(elements[i]) ==
                                   reinterpret_cast<std::uintptr_t>(elements[0]) + total;
      const std::size_t length = strlen(elements[i]);
      if (length > INT_MAX) return false;
      total += length + 1;
      starts.push_back(total);
    }
    // Not value-initialised: every byte is written below.
    std::unique_ptr<char[]> text(new char[total != 0 ? total : 1]);
    if (one_after_another && count > 0) {
      memcpy(text.get(), elements[0], total);
    } else {
      for (int i = 0; i < count; ++i) {
        const std::size_t at = starts[static_cast<std::size_t>(i)];
        memcpy(text.get() + at, elements[i], starts[static_cast<std::size_t>(i) + 1] - at);
      }
    }
    starts_ = std::move(starts);
    text_ = std::move(text);
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

}  // namespace vorel_host
