#include "string_matrix_conversion.h"

#include <libintl.h>
#include <stddef.h>
#include <string.h>

#include <algorithm>

#include <vorel/api_vorel.h>
#include <vorel/heap.h>
#include <vorel/interpreter.h>
#include <vorel/string_array.h>
#include <vorel/vorelprint.h>

namespace marletbridge {
namespace {

constexpr int kErrorNumber = 999;

void report_wrong_type(const char *name, int argument) {
  Vorelerror(kErrorNumber, gettext("%s: Wrong type for input argument #%d: String expected.\n"),
             name, argument);
}

void report_no_memory(const char *name) {
  Vorelerror(kErrorNumber, gettext("%s: No more memory.\n"), name);
}

void report_conversion_error(const char *name) {
  Vorelerror(kErrorNumber, gettext("%s: conversion error.\n"), name);
}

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
  const char *const file = command.source_file;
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
  auto *lengths = static_cast<int *>(MyHeapAlloc(sizes.lengths_bytes, file, __LINE__));
  if (lengths == nullptr) {
    report_no_memory(name);
    return 0;
  }
  error = getMatrixOfString(pvApiCtx, handle, &rows, &cols, lengths, nullptr);
  if (error.code != 0) {
    MyHeapFree(lengths, file, __LINE__);
    printError(&error, 0);
    return 0;
  }

  auto *strings = static_cast<char **>(MyHeapAlloc(sizes.pointers_bytes, file, __LINE__));
  if (strings == nullptr) {
    MyHeapFree(lengths, file, __LINE__);
    report_no_memory(name);
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    strings[i] =
        static_cast<char *>(MyHeapAlloc(static_cast<size_t>(lengths[i]) + 1, file, __LINE__));
    if (strings[i] == nullptr) {
      freeArrayOfString(strings, i);
      MyHeapFree(lengths, file, __LINE__);
      report_no_memory(name);
      return 0;
    }
  }
  error = getMatrixOfString(pvApiCtx, handle, &rows, &cols, lengths, strings);
  MyHeapFree(lengths, file, __LINE__);
  if (error.code != 0) {
    freeArrayOfString(strings, count);
    printError(&error, 0);
    return 0;
  }

  auto *out = static_cast<char **>(MyHeapAlloc(sizes.pointers_bytes, file, __LINE__));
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
