// The count checks a command makes on the call in com_.

#include <libintl.h>

#include <algorithm>

#include <vorel/interpreter.h>

#include "call_state.h"

namespace {

// The messages of one check, whole sentences so that each translates as one.
struct CountMessages {
  const char *invalid_bounds;
  const char *exactly;
  const char *between;
};

int check_count(const CountMessages &messages, int count, const char *name, const int *min,
                const int *max, size_t name_length) {
  // The name comes with its length and need not be NUL-terminated.
  const int shown = static_cast<int>(name != nullptr ? name_length : 0);
  const char *shown_name = name != nullptr ? name : "";
  if (min == nullptr || max == nullptr) {
    vorel_host::report_errorf(vorel_host::argument_count_error, gettext(messages.invalid_bounds),
                              shown, shown_name);
    return 0;
  }
  if (count >= *min && count <= *max) return 1;
  if (*min == *max) {
    vorel_host::report_errorf(vorel_host::argument_count_error, gettext(messages.exactly), shown,
                              shown_name, *min, count);
  } else {
    vorel_host::report_errorf(vorel_host::argument_count_error, gettext(messages.between), shown,
                              shown_name, *min, *max, count);
  }
  return 0;
}

// gettext_noop: marked for the catalog here, translated when reported.
#define gettext_noop(text) text

const CountMessages input_messages = {
    gettext_noop("%.*s: Invalid bounds for the number of input arguments.\n"),
    gettext_noop("%.*s: Wrong number of input arguments: %d expected, %d given.\n"),
    gettext_noop("%.*s: Wrong number of input arguments: %d to %d expected, %d given.\n"),
};
const CountMessages output_messages = {
    gettext_noop("%.*s: Invalid bounds for the number of output arguments.\n"),
    gettext_noop("%.*s: Wrong number of output arguments: %d expected, %d given.\n"),
    gettext_noop("%.*s: Wrong number of output arguments: %d to %d expected, %d given.\n"),
};

}  // namespace

extern "C" {

int checkrhs_(const char *name, const int *min, const int *max, size_t name_length) noexcept {
  return check_count(input_messages, std::max(0, com_.rhs), name, min, max, name_length);
}

// A call that assigns nothing still yields one output.
int checklhs_(const char *name, const int *min, const int *max, size_t name_length) noexcept {
  return check_count(output_messages, std::max(1, com_.lhs), name, min, max, name_length);
}

}  // extern "C"
