// Running a module's command and publishing what it produced.

#include <libintl.h>
#include <algorithm>

#include <vorel/interpreter.h>

#include "call_state.h"
#include "variable_store.h"

extern "C" {

// Hands back the command's own return value, or 0 when there is no command; nothing is published
// on this path.
int vorel_gateway_without_putlhsvar(const char *name, vorel_command command) noexcept {
  if (command == nullptr) return 0;
  return command(name);
}

int putlhsvar_(void) noexcept {
  // Even with com_.lhs at 0 one output is checked, and lhsvar is read no further than
  // VOREL_MAX_OUTPUTS entries.
  const int outputs = std::clamp(com_.lhs, 1, static_cast<int>(VOREL_MAX_OUTPUTS));
  for (int k = 0; k < outputs; ++k) {
    const int position = intervorel_.lhsvar[k];
    if (vorel_host::variable_at(position) == nullptr) {
      vorel_host::report_errorf(
          vorel_host::output_error,
          gettext("%s: Output %d names position %d, which holds no variable.\n"),
          vorel_host::current_function_name(), k + 1, position);
      return 0;
    }
  }
  // Reached only when every output checked holds a variable.
  vorel_host::mark_outputs_published();
  return 1;
}

}  // extern "C"
