// The name of this file in the allocator's records (vorel/heap.h).
#define VOREL_SOURCE_NAME "utftolatin"

#include <cstring>

#include <marlet/marlet.h>
#include <marlet_kernels/kernels.h>
#include <vorel/heap.h>
#include <vorel/strdup_windows.h>

char *utftolatin(const char *text) {
  if (text == nullptr) return nullptr;
  const size_t length = std::strlen(text);
  // The output never holds more bytes than the input, so one block of the input's size serves.
  auto *out = static_cast<uint8_t *>(VOREL_ALLOC(length + 1));
  if (out == nullptr) return nullptr;
  out[0] = 0;
  const size_t written =
      marlet_kernels::utf8_to_latin(reinterpret_cast<const uint8_t *>(text), length, out);
  if (written == marlet_kernels::copy_whole_input) {
    VOREL_FREE(out);
    return strdup_windows(text);
  }
  out[written] = 0;
  return reinterpret_cast<char *>(out);
}
