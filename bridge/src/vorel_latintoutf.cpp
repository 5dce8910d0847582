#include <marlet/marlet.h>
#include <marletbridge/marletbridge.h>

#include "string_matrix_conversion.h"

namespace {

// Bounds for the count checks; the command resets them to 1 before each check.
int lower_bound;
int upper_bound;

}  // namespace

extern "C" int vorel_latintoutf(const char *name) {
  return marletbridge::convert_string_matrix(
      name, {latintoutf, "vorel_latintoutf", &lower_bound, &upper_bound});
}
