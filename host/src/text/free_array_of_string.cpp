// The name of this file in the allocator's records (vorel/heap.h).
#define VOREL_SOURCE_NAME "free_array_of_string"

#include <vorel/heap.h>
#include <vorel/string_array.h>

void freeArrayOfString(char **array, int n) noexcept {
  if (array == nullptr) return;
  for (int i = 0; i < n; ++i) VOREL_FREE(array[i]);
  VOREL_FREE(array);
}
