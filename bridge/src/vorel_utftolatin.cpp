// The name of this file in the allocator's records (vorel/heap.h).
#define VOREL_SOURCE_NAME "vorel_utftolatin"

#include <stddef.h>

#include <marlet/marlet.h>
#include <marletbridge/marletbridge.h>
#include <vorel/heap.h>

#include "string_matrix_conversion.h"

namespace {

// Bounds for the count checks; the command resets them to 1 before each check.
int lower_bound;
int upper_bound;

// The command's heap calls, made here so that a leak report names this file and the call's line.
void *request(size_t bytes) {
  return VOREL_ALLOC(bytes);
}
void release(void *block) {
  VOREL_FREE(block);
}

constinit const marletbridge::string_matrix_command command{
    utftolatin, {request, release}, &lower_bound, &upper_bound};

}  // namespace

extern "C" int vorel_utftolatin(const char *name) {
  return marletbridge::convert_string_matrix(name, command);
}
