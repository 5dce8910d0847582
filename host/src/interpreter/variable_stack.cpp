// How the host program and the tests set up a call and read its results.

#include <math.h>

#include <new>

#include <vorel/interpreter.h>
#include <vorel/variable_stack.h>

#include "call_state.h"
#include "variable_store.h"

using vorel_host::variable_at;

extern "C" {

// Frees every variable, so handles and string pointers obtained earlier must not be used
// afterwards.
void vorel_stack_reset(void) noexcept {
  vorel_host::clear_variables();
  vorel_host::reset_call_state();
  // Position 0 never holds a variable, so an output that the command leaves unassigned is reported
  // by putlhsvar_ instead of picking up the last call's position.
  for (auto &slot : intervorel_.lhsvar) slot = 0;
}

int vorel_stack_set_strings(int position, int rows, int cols,
                            const char *const *elements) noexcept {
  // store_strings needs a count of at least 0, so a bad shape has to be turned away here.
  const int count = vorel_host::element_count(rows, cols);
  if (!vorel_host::valid_position(position) || count < 0) return 0;
  return vorel_host::store_strings(position, rows, cols, elements) ? 1 : 0;
}

int vorel_stack_set_reals(int position, int rows, int cols, const double *values) noexcept {
  const int count = vorel_host::element_count(rows, cols);
  if (!vorel_host::valid_position(position) || count < 0) return 0;
  // Null is fine for an empty matrix, such as 0 x 3, where no value is read.
  if (count > 0 && values == nullptr) return 0;
  vorel_variable variable;
  variable.kind = VOREL_VALUE_REALS;
  variable.rows = rows;
  variable.cols = cols;
  // An exception leaving a noexcept function would end the process, so exhausted memory becomes a
  // 0 result.
  try {
    variable.reals.assign(values, values + count);
  } catch (const std::bad_alloc &) {
    return 0;
  }
  // The variable is complete before it is stored, so an earlier failure leaves the position's old
  // contents in place.
  return vorel_host::store_variable(position, std::move(variable)) ? 1 : 0;
}

enum vorel_value_kind vorel_stack_kind(int position) noexcept {
  const vorel_variable *variable = variable_at(position);
  return variable != nullptr ? variable->kind : VOREL_VALUE_NONE;
}

// An empty or invalid position writes 0 to both dimensions and returns 0, which tells it from a
// stored 0 x 0 matrix. Either pointer may be null.
int vorel_stack_shape(int position, int *rows, int *cols) noexcept {
  const vorel_variable *variable = variable_at(position);
  if (rows != nullptr) *rows = variable != nullptr ? variable->rows : 0;
  if (cols != nullptr) *cols = variable != nullptr ? variable->cols : 0;
  return variable != nullptr ? 1 : 0;
}

// The index runs down the columns: with 2 rows, row 1 of column 2 (from zero) is index 5. The text
// belongs to the stored variable and goes when that is replaced or cleared.
const char *vorel_stack_string(int position, int index) noexcept {
  const vorel_variable *variable = variable_at(position);
  if (variable == nullptr || variable->kind != VOREL_VALUE_STRINGS || index < 0 ||
      static_cast<size_t>(index) >= variable->strings.size()) {
    return nullptr;
  }
  return variable->strings[static_cast<size_t>(index)].c_str();
}

// NAN can also be a stored value; the kind and shape tell the cases apart.
double vorel_stack_real(int position, int index) noexcept {
  const vorel_variable *variable = variable_at(position);
  if (variable == nullptr || variable->kind != VOREL_VALUE_REALS || index < 0 ||
      static_cast<size_t>(index) >= variable->reals.size()) {
    return NAN;
  }
  return variable->reals[static_cast<size_t>(index)];
}

}  // extern "C"
