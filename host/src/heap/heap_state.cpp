#include "heap_state.h"

#include <cstring>

namespace vorel_heap {

heap_state &state() {
  static heap_state *const the_state = new heap_state;
  return *the_state;
}

bool file_matches(const char *file, const std::string &filter) {
  if (file == nullptr) return false;
  if (filter == file) return true;
  const char *base = std::strrchr(file, '/');
  base = base != nullptr ? base + 1 : file;
  const char *dot = std::strchr(base, '.');
  const size_t stem = dot != nullptr ? static_cast<size_t>(dot - base) : std::strlen(base);
  return stem == filter.size() && std::memcmp(base, filter.data(), stem) == 0;
}

}  // namespace vorel_heap
