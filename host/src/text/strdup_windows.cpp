// The name of this file in the allocator's records (vorel/heap.h).
#define VOREL_SOURCE_NAME "strdup_windows"

#include <cstring>

#include <vorel/heap.h>
#include <vorel/strdup_windows.h>

char *strdup_windows(const char *text) noexcept {
  if (text == nullptr) return nullptr;
  const size_t size = std::strlen(text) + 1;
  char *copy = static_cast<char *>(VOREL_ALLOC(size));
  if (copy != nullptr) std::memcpy(copy, text, size);
  return copy;
}
