// The name of this file in the allocator's records (vorel/heap.h).
#define VOREL_SOURCE_NAME "vorel_latintoutf"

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
int *allocate_lengths(size_t bytes) {
  return static_cast<int *>(VOREL_ALLOC(bytes));
}
char **allocate_inputs(size_t bytes) {
  return static_cast<char **>(VOREL_ALLOC(bytes));
}
char *allocate_input_copy(size_t bytes) {
  return static_cast<char *>(VOREL_ALLOC(bytes));
}
char **allocate_results(size_t bytes) {
  return static_cast<char **>(VOREL_ALLOC(bytes));
}
void release_lengths(int *lengths) {
  VOREL_FREE(lengths);
}

constinit const marletbridge::string_matrix_command command{
    latintoutf,
    {allocate_lengths, allocate_inputs, allocate_input_copy, allocate_results, release_lengths},
    &lower_bound,
    &upper_bound};

}  // namespace

extern "C" int vorel_latintoutf(const char *name) {
  return marletbridge::convert_string_matrix(name, command);
}
