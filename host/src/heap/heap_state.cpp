#include "heap_state.h"

#include <malloc.h>

#include <cstring>

namespace vorel_heap {

namespace {

// The host keeps released memory for its next requests instead of mapping every large block
// afresh: glibc maps blocks above 32 MiB on each request and unmaps them on release, so that a
// 64 MiB string costs some 16,000 page faults every time it is converted.
heap_state *make_state() {
  constexpr int keep_bytes = 1 << 30;
  mallopt(M_MMAP_THRESHOLD, keep_bytes);
  mallopt(M_TRIM_THRESHOLD, keep_bytes);
  return new heap_state;
}

}  // namespace

heap_state &state() {
  static heap_state *const the_state = make_state();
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
