// The count checks a command makes on the call in com_.

#include <algorithm>

#include <vorel/interpreter.h>

#include "call_state.h"

namespace {

int check_count(const char *what, int count, const char *name, const int *min, const int *max,
                size_t name_length) {
  // The name comes with its length and need not be NUL-terminated.
  const int shown = static_cast<int>(name != nullptr ? name_length : 0);
  const char *shown_name = name != nullptr ? name : "";
  if (min == nullptr || max == nullptr) {
    vorel_host::report_errorf(vorel_host::kArgumentCountError,
                              "%.*s: Invalid bounds for the number of %s arguments.\n", shown,
                              shown_name, what);
    return 0;
  }
  if (count >= *min && count <= *max) return 1;
  if (*min == *max) {
    vorel_host::report_errorf(vorel_host::kArgumentCountError,
                              "%.*s: Wrong number of %s arguments: %d expected, %d given.\n", shown,
                              shown_name, what, *min, count);
  } else {
    vorel_host::report_errorf(vorel_host::kArgumentCountError,
                              "%.*s: Wrong number of %s arguments: %d to %d expected, %d given.\n",
                              shown, shown_name, what, *min, *max, count);
  }
  return 0;
}

}  // namespace

extern "C" {

int checkrhs_(const char *name, const int *min, const int *max, size_t name_length) noexcept {
  return check_count("input", std::max(0, com_.rhs), name, min, max, name_length);
}

// A call that assigns nothing still yields one output.
int checklhs_(const char *name, const int *min, const int *max, size_t name_length) noexcept {
  return check_count("output", std::max(1, com_.lhs), name, min, max, name_length);
}

}  // extern "C"
