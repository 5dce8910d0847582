#include "string_matrix_conversion.h"

#include <stddef.h>
#include <string.h>

#include <algorithm>

#include <vorel/api_vorel.h>
#include <vorel/interpreter.h>
#include <vorel/string_array.h>

#include "command_messages.h"

namespace marletbridge {
namespace {

// The sizes of the three arrays for a rows x cols matrix. False when the shape is negative or a
// count or byte size does not fit its type: such a matrix cannot be held, so nothing is asked for.
struct array_sizes {
  int count;
  size_t lengths_bytes;
  size_t pointers_bytes;
};
bool size_arrays(int rows, int cols, array_sizes &sizes) {
  if (rows < 0 || cols < 0 || __builtin_mul_overflow(rows, cols, &sizes.count)) return false;
  const auto count = static_cast<size_t>(sizes.count);
  return !__builtin_mul_overflow(count, sizeof(int), &sizes.lengths_bytes) &&
         !__builtin_mul_overflow(count, sizeof(char *), &sizes.pointers_bytes);
}

}  // namespace

int convert_string_matrix(const char *name, const string_matrix_command &command) {
  const command_heap &heap = command.heap;
  com_.rhs = std::max(0, com_.rhs);

  const size_t name_length = strlen(name);
  *command.lower_bound = 1;
  *command.upper_bound = 1;
  if (!checkrhs_(name, command.lower_bound, command.upper_bound, name_length)) return 0;
  *command.lower_bound = 1;
  *command.upper_bound = 1;
  if (!checklhs_(name, command.lower_bound, command.upper_bound, name_length)) return 0;

  vorel_variable *handle = nullptr;
  int rows = 0;
  int cols = 0;
  api_error error = getVarAddressFromPosition(pvApiCtx, 1, &handle);
  if (error.code != 0) {
    printError(&error, 0);
    return 0;
  }
  if (!isStringType(pvApiCtx, handle)) {
    report_wrong_type(name, 1);
    return 0;
  }
  error = getMatrixOfString(pvApiCtx, handle, &rows, &cols, nullptr, nullptr);
  if (error.code != 0) {
    printError(&error, 0);
    return 0;
  }

  array_sizes sizes;
  if (!size_arrays(rows, cols, sizes)) {
    report_no_memory(name);
    return 0;
  }
  const int count = sizes.count;
  int *const lengths = heap.lengths(sizes.lengths_bytes);
  if (lengths == nullptr) {
    report_no_memory(name);
    return 0;
  }
  error = getMatrixOfString(pvApiCtx, handle, &rows, &cols, lengths, nullptr);
  if (error.code != 0) {
    heap.release_lengths(lengths);
    printError(&error, 0);
    return 0;
  }

  char **const strings = heap.inputs(sizes.pointers_bytes);
  if (strings == nullptr) {
    heap.release_lengths(lengths);
    report_no_memory(name);
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    strings[i] = heap.input_copy(static_cast<size_t>(lengths[i]) + 1);
    if (strings[i] == nullptr) {
      freeArrayOfString(strings, i);
      heap.release_lengths(lengths);
      report_no_memory(name);
      return 0;
    }
  }
  error = getMatrixOfString(pvApiCtx, handle, &rows, &cols, lengths, strings);
  heap.release_lengths(lengths);
  if (error.code != 0) {
    freeArrayOfString(strings, count);
    printError(&error, 0);
    return 0;
  }

  char **const out = heap.results(sizes.pointers_bytes);
  if (out == nullptr) {
    freeArrayOfString(strings, count);
    report_no_memory(name);
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    out[i] = command.convert(strings[i]);
    if (out[i] == nullptr) {
      freeArrayOfString(strings, count);
      freeArrayOfString(out, i);
      report_conversion_error(name);
      return 0;
    }
  }
  freeArrayOfString(strings, count);

  error = createMatrixOfString(pvApiCtx, com_.rhs + 1, rows, cols, out);
  freeArrayOfString(out, count);
  if (error.code != 0) {
    printError(&error, 0);
  } else {
    intervorel_.lhsvar[0] = com_.rhs + 1;
    putlhsvar_();
  }
  return 0;
}

}  // namespace marletbridge
