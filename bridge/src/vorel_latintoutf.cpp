// The name of this file in the allocator's records (vorel/heap.h).
#define VOREL_SOURCE_NAME "vorel_latintoutf"

#include <stddef.h>
#include <string.h>

#include <marlet/marlet.h>
#include <marletbridge/marletbridge.h>
#include <vorel/heap.h>
#include <vorel/localization.h>

#include "string_matrix_conversion.h"

namespace {

// latintoutf, its fallback taken for the failure it is. Text that is not UTF-8 always changes
// when it is converted, so a result equal to such an input is the copy that latintoutf hands
// back when it cannot convert (memory exhausted, or a result too large for the platform). Text
// that is UTF-8 comes back as a copy by design. One validation of the input, which stops at its
// first fault, and a comparison that stops at the first change: on text that is already UTF-8
// the command costs one pass more, on Latin text next to nothing.
char *convert(const char *text) {
  const bool was_utf8 = IsValidUTF8(text) != 0;
  char *converted = latintoutf(text);
  if (converted == nullptr || was_utf8 || strcmp(converted, text) != 0) return converted;
  VOREL_FREE(converted);
  return nullptr;
}

MARLETBRIDGE_STRING_MATRIX_COMMAND(convert);

}  // namespace

extern "C" int vorel_latintoutf(const char *name) {
  return marletbridge::convert_string_matrix(name, command);
}
