// The variable API: how a command reads its arguments and creates its results.

#include <libintl.h>
#include <string.h>

#include <new>

#include <vorel/api_vorel.h>

#include "call_state.h"
#include "variable_store.h"

namespace {

enum ApiErrorCode {
  no_error = 0,
  no_context = 1,
  invalid_position = 2,
  no_variable = 3,
  unknown_variable = 4,
  invalid_pointer = 5,
  not_strings = 6,
  invalid_shape = 7,
  buffer_too_small = 8,
  no_memory = 10,
};

// detail and extra fill the first two of the host's own words, for printError.
api_error make_error(ApiErrorCode code, int position, int detail = 0, int extra = 0) {
  api_error error{};
  error.code = code;
  error.position = position;
  error.reserved[0] = detail;
  error.reserved[1] = extra;
  return error;
}

constexpr api_error success_result{};

}  // namespace

extern "C" {

api_error getVarAddressFromPosition(api_context *ctx, int position,
                                    vorel_variable **variable) noexcept {
  if (ctx == nullptr) return make_error(no_context, position);
  if (variable == nullptr) return make_error(invalid_pointer, position);
  if (!vorel_host::valid_position(position)) return make_error(invalid_position, position);
  vorel_variable *found = vorel_host::variable_at(position);
  if (found == nullptr) return make_error(no_variable, position);
  *variable = found;
  return success_result;
}

int isStringType(api_context *ctx, vorel_variable *variable) noexcept {
  if (ctx == nullptr || vorel_host::position_of(variable) == 0) return 0;
  return variable->kind == VOREL_VALUE_STRINGS ? 1 : 0;
}

api_error getMatrixOfString(api_context *ctx, vorel_variable *variable, int *rows, int *cols,
                            int *lengths, char **strings) noexcept {
  const int position = vorel_host::position_of(variable);
  if (ctx == nullptr) return make_error(no_context, position);
  if (position == 0) return make_error(unknown_variable, 0);
  if (variable->kind != VOREL_VALUE_STRINGS) return make_error(not_strings, position);
  if (rows == nullptr || cols == nullptr) return make_error(invalid_pointer, position);
  *rows = variable->rows;
  *cols = variable->cols;
  if (lengths == nullptr) {
    return strings == nullptr ? success_result : make_error(invalid_pointer, position);
  }
  const size_t count = variable->strings.size();
  if (strings == nullptr) {
    for (size_t i = 0; i < count; ++i) lengths[i] = static_cast<int>(variable->strings.length(i));
    return success_result;
  }
  for (size_t i = 0; i < count; ++i) {
    const size_t length = variable->strings.length(i);
    if (strings[i] == nullptr) return make_error(invalid_pointer, position, static_cast<int>(i));
    if (lengths[i] < 0 || static_cast<size_t>(lengths[i]) < length) {
      return make_error(buffer_too_small, position, static_cast<int>(i));
    }
    memcpy(strings[i], variable->strings.at(i), length + 1);
  }
  return success_result;
}

api_error createMatrixOfString(api_context *ctx, int position, int rows, int cols,
                               const char *const *strings) noexcept {
  if (ctx == nullptr) return make_error(no_context, position);
  if (!vorel_host::valid_position(position)) return make_error(invalid_position, position);
  const int count = vorel_host::element_count(rows, cols);
  if (count < 0) return make_error(invalid_shape, position, rows, cols);
  if (count > 0 && strings == nullptr) return make_error(invalid_pointer, position);
  for (int i = 0; i < count; ++i) {
    if (strings[i] == nullptr) return make_error(invalid_pointer, position, i);
  }
  if (!vorel_host::store_strings(position, rows, cols, strings)) {
    return make_error(no_memory, position);
  }
  return success_result;
}

int printError(api_error *error, int /*message_index*/) noexcept {
  if (error == nullptr || error->code == no_error) return 0;
  const char *name = vorel_host::current_function_name();
  const int number = vorel_host::variable_api_error;
  const int position = error->position;
  const int detail = error->reserved[0];
  switch (error->code) {
    case no_context:
      vorel_host::report_errorf(
          number, gettext("%s: The variable API was called without a context.\n"), name);
      break;
    case invalid_position:
      vorel_host::report_errorf(number, gettext("%s: There is no argument position %d.\n"), name,
                                position);
      break;
    case no_variable:
      vorel_host::report_errorf(number, gettext("%s: Argument #%d is missing.\n"), name, position);
      break;
    case unknown_variable:
      vorel_host::report_errorf(number, gettext("%s: The variable handle is not valid.\n"), name);
      break;
    case invalid_pointer:
      vorel_host::report_errorf(
          number, gettext("%s: A null pointer was passed for argument #%d.\n"), name, position);
      break;
    case not_strings:
      vorel_host::report_errorf(number, gettext("%s: Argument #%d is not a string matrix.\n"), name,
                                position);
      break;
    case invalid_shape:
      vorel_host::report_errorf(number, gettext("%s: A matrix of %d x %d cannot be made at #%d.\n"),
                                name, detail, error->reserved[1], position);
      break;
    case buffer_too_small:
      vorel_host::report_errorf(
          number, gettext("%s: Element %d of argument #%d does not fit its buffer.\n"), name,
          detail + 1, position);
      break;
    case no_memory:
      vorel_host::report_errorf(number, gettext("%s: No more memory for argument #%d.\n"), name,
                                position);
      break;
    default:
      vorel_host::report_errorf(number, gettext("%s: Variable API error %d.\n"), name, error->code);
      break;
  }
  return 0;
}

}  // extern "C"
