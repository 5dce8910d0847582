// The variable API: how a command reads its arguments and creates its results.

#include <libintl.h>
#include <string.h>

#include <new>

#include <vorel/api_vorel.h>

#include "call_state.h"
#include "variable_store.h"

namespace {

enum api_error_code {
  // Must stay 0: kSuccess is value-initialised, and printError takes code 0 as nothing to report.
  kNoError = 0,
  kNoContext = 1,
  kInvalidPosition = 2,
  kNoVariable = 3,
  kUnknownVariable = 4,
  kInvalidPointer = 5,
  kNotStrings = 6,
  kInvalidShape = 7,
  kBufferTooSmall = 8,
  kNoMemory = 10,
};

// detail and extra fill the first two of the host's own words, for printError.
api_error make_error(api_error_code code, int position, int detail = 0, int extra = 0) {
  // The braces zero every field, so the host's words not set below don't carry stray values to the
  // caller.
  api_error error{};
  error.code = code;
  error.position = position;
  error.reserved[0] = detail;
  error.reserved[1] = extra;
  return error;
}

constexpr api_error kSuccess{};

}  // namespace

extern "C" {

// Gives out the slot's own pointer, not a copy: the handle lasts until its position is stored to
// again or the variables are cleared. On failure *variable is left untouched.
api_error getVarAddressFromPosition(api_context *ctx, int position,
                                    vorel_variable **variable) noexcept {
  if (ctx == nullptr) return make_error(kNoContext, position);
  if (variable == nullptr) return make_error(kInvalidPointer, position);
  // Tested before the lookup because variable_at returns null both for a position out of range and
  // for an empty one, and the two get different errors.
  if (!vorel_host::valid_position(position)) return make_error(kInvalidPosition, position);
  vorel_variable *found = vorel_host::variable_at(position);
  if (found == nullptr) return make_error(kNoVariable, position);
  *variable = found;
  return kSuccess;
}

// Has no way to report an error: a missing context or an unknown handle gives 0, just as a
// variable of another kind does. position_of only compares addresses, so kind is read only from a
// variable that is in a slot.
int isStringType(api_context *ctx, vorel_variable *variable) noexcept {
  if (ctx == nullptr || vorel_host::position_of(variable) == 0) return 0;
  return variable->kind == VOREL_VALUE_STRINGS ? 1 : 0;
}

// Meant for up to three calls: with lengths and strings null it gives the shape, with lengths
// alone it also fills in each element's length, and with both it copies the text. In the last case
// lengths is input, the room in each buffer.
api_error getMatrixOfString(api_context *ctx, vorel_variable *variable, int *rows, int *cols,
                            int *lengths, char **strings) noexcept {
  const int position = vorel_host::position_of(variable);
  if (ctx == nullptr) return make_error(kNoContext, position);
  if (position == 0) return make_error(kUnknownVariable, 0);
  if (variable->kind != VOREL_VALUE_STRINGS) return make_error(kNotStrings, position);
  if (rows == nullptr || cols == nullptr) return make_error(kInvalidPointer, position);
  *rows = variable->rows;
  *cols = variable->cols;
  // Without lengths there is nothing to check the buffers against, so strings alone is refused.
  // Rows and cols have been written by then.
  if (lengths == nullptr) {
    return strings == nullptr ? kSuccess : make_error(kInvalidPointer, position);
  }
  const size_t count = variable->strings.size();
  if (strings == nullptr) {
    // Lengths leave out the NUL. The cast keeps the value because store_strings refuses strings
    // longer than INT_MAX.
    for (size_t i = 0; i < count; ++i) lengths[i] = static_cast<int>(variable->strings[i].size());
    return kSuccess;
  }
  for (size_t i = 0; i < count; ++i) {
    const std::string &element = variable->strings[i];
    // The error carries the zero-based index of the element. Those before it have already been
    // copied, so a failure can leave the buffers partly filled.
    if (strings[i] == nullptr) return make_error(kInvalidPointer, position, static_cast<int>(i));
    // The negative test has to come first: -1 cast to size_t would be the largest value and pass
    // as ample room. As lengths exclude the NUL, a 5-byte element passes with a length of 5 but
    // needs a 6-byte buffer.
    if (lengths[i] < 0 || static_cast<size_t>(lengths[i]) < element.size()) {
      return make_error(kBufferTooSmall, position, static_cast<int>(i));
    }
    memcpy(strings[i], element.c_str(), element.size() + 1);
  }
  return kSuccess;
}

api_error createMatrixOfString(api_context *ctx, int position, int rows, int cols,
                               const char *const *strings) noexcept {
  if (ctx == nullptr) return make_error(kNoContext, position);
  if (!vorel_host::valid_position(position)) return make_error(kInvalidPosition, position);
  const int count = vorel_host::element_count(rows, cols);
  // A negative dimension or a product beyond INT_MAX ends here; the shape travels in detail and
  // extra for the message. A 0 x 0 matrix is accepted, and strings may then be null.
  if (count < 0) return make_error(kInvalidShape, position, rows, cols);
  if (count > 0 && strings == nullptr) return make_error(kInvalidPointer, position);
  // store_strings would also refuse a null element, but only with false; looking here first lets
  // the error name its index.
  for (int i = 0; i < count; ++i) {
    if (strings[i] == nullptr) return make_error(kInvalidPointer, position, i);
  }
  if (!vorel_host::store_strings(position, rows, cols, strings)) {
    return make_error(kNoMemory, position);
  }
  return kSuccess;
}

// Turns an error into a message and returns 0 whatever happens. All codes are reported under the
// one number kVariableApiError; the code only picks the text.
int printError(api_error *error, int /*message_index*/) noexcept {
  if (error == nullptr || error->code == kNoError) return 0;
  const char *name = vorel_host::current_function_name();
  const int number = vorel_host::kVariableApiError;
  const int position = error->position;
  const int detail = error->reserved[0];
  switch (error->code) {
    case kNoContext:
      vorel_host::report_errorf(
          number, gettext("%s: The variable API was called without a context.\n"), name);
      break;
    case kInvalidPosition:
      vorel_host::report_errorf(number, gettext("%s: There is no argument position %d.\n"), name,
                                position);
      break;
    case kNoVariable:
      vorel_host::report_errorf(number, gettext("%s: Argument #%d is missing.\n"), name, position);
      break;
    case kUnknownVariable:
      vorel_host::report_errorf(number, gettext("%s: The variable handle is not valid.\n"), name);
      break;
    case kInvalidPointer:
      vorel_host::report_errorf(
          number, gettext("%s: A null pointer was passed for argument #%d.\n"), name, position);
      break;
    case kNotStrings:
      vorel_host::report_errorf(number, gettext("%s: Argument #%d is not a string matrix.\n"), name,
                                position);
      break;
    case kInvalidShape:
      vorel_host::report_errorf(number, gettext("%s: A matrix of %d x %d cannot be made at #%d.\n"),
                                name, detail, error->reserved[1], position);
      break;
    case kBufferTooSmall:
      // Detail holds a zero-based index, so element 0 is shown as 1.
      vorel_host::report_errorf(
          number, gettext("%s: Element %d of argument #%d does not fit its buffer.\n"), name,
          detail + 1, position);
      break;
    case kNoMemory:
      vorel_host::report_errorf(number, gettext("%s: No more memory for argument #%d.\n"), name,
                                position);
      break;
    // Catches codes outside the enum, such as 9, which callers can put in the struct themselves.
    default:
      vorel_host::report_errorf(number, gettext("%s: Variable API error %d.\n"), name, error->code);
      break;
  }
  return 0;
}

}  // extern "C"
