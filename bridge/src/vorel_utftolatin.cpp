// The name of this file in the allocator's records (vorel/heap.h).
#define VOREL_SOURCE_NAME "vorel_utftolatin"

#include <stddef.h>

#include <marlet/marlet.h>
#include <marletbridge/marletbridge.h>
#include <vorel/heap.h>

#include "string_matrix_conversion.h"

namespace {

MARLETBRIDGE_STRING_MATRIX_COMMAND(utftolatin);

}  // namespace

extern "C" int vorel_utftolatin(const char *name) {
  return marletbridge::convert_string_matrix(name, command);
}
