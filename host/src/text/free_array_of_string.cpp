#include <vorel/heap.h>
#include <vorel/string_array.h>

void freeArrayOfString(char **array, int n) {
  if (array == nullptr) return;
  for (int i = 0; i < n; ++i) VOREL_FREE(array[i]);
  VOREL_FREE(array);
}
