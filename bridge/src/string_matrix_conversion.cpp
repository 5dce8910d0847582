#include "string_matrix_conversion.h"

#include <stddef.h>
#include <string.h>

#include <algorithm>

#include <vorel/api_vorel.h>
#include <vorel/interpreter.h>
#include <vorel/string_array.h>

#include "command_messages.h"
#include "owned_blocks.h"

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

void clamp_input_count() {
  com_.rhs = std::max(0, com_.rhs);
}

int convert_string_matrix(const char *name, const string_matrix_command &command) {
  const command_heap &heap = command.heap;
  clamp_input_count();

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
  // What the command holds, each released on the way out: declared in this order so that the
  // input copies go first, then the lengths, then the results.
  owned_string_array out;
  owned_lengths lengths(static_cast<int *>(heap.request(sizes.lengths_bytes)), heap.release);
  owned_string_array strings;
  if (lengths.get() == nullptr) {
    report_no_memory(name);
    return 0;
  }
  error = getMatrixOfString(pvApiCtx, handle, &rows, &cols, lengths.get(), nullptr);
  if (error.code != 0) {
    printError(&error, 0);
    return 0;
  }

  strings.own(static_cast<char **>(heap.request(sizes.pointers_bytes)));
  if (strings.get() == nullptr) {
    report_no_memory(name);
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    strings.get()[i] = static_cast<char *>(heap.request(static_cast<size_t>(lengths.get()[i]) + 1));
    if (strings.get()[i] == nullptr) {
      report_no_memory(name);
      return 0;
    }
    strings.made(i + 1);
  }
  error = getMatrixOfString(pvApiCtx, handle, &rows, &cols, lengths.get(), strings.get());
  lengths.release();  // whatever the outcome
  if (error.code != 0) {
    printError(&error, 0);
    return 0;
  }

  out.own(static_cast<char **>(heap.request(sizes.pointers_bytes)));
  if (out.get() == nullptr) {
    report_no_memory(name);
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    out.get()[i] = command.convert(strings.get()[i]);
    if (out.get()[i] == nullptr) {
      report_conversion_error(name);
      return 0;
    }
    out.made(i + 1);
  }
  strings.release();

  error = createMatrixOfString(pvApiCtx, com_.rhs + 1, rows, cols, out.get());
  out.release();  // the host has its own copy, or none
  if (error.code != 0) {
    printError(&error, 0);
  } else {
    intervorel_.lhsvar[0] = com_.rhs + 1;
    putlhsvar_();
  }
  return 0;
}

}  // namespace marletbridge
