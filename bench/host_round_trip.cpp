/*
 * Reads the string matrix in argument 1 from the host and hands it back as output 1, its text
 * unchanged. The host is asked three times for the same matrix: for its size, its string lengths,
 * then its characters, each answer sizing the blocks that the next call fills. Success and failure
 * both return 0.
 */
#include "host_round_trip.h"

#include <cstring>

#include <vorel/api_vorel.h>
#include <vorel/heap.h>
#include <vorel/interpreter.h>
#include <vorel/string_array.h>

namespace marlet_bench {
namespace {

int lower_bound;
int upper_bound;

}  // namespace

// Every failure returns at once: the benchmark checks the outcome before it times anything.
int host_round_trip(const char *name) {
  const size_t name_length = std::strlen(name);
  lower_bound = upper_bound = 1;
  if (!checkrhs_(name, &lower_bound, &upper_bound, name_length)) return 0;
  lower_bound = upper_bound = 1;
  if (!checklhs_(name, &lower_bound, &upper_bound, name_length)) return 0;

  vorel_variable *handle = nullptr;
  int rows = 0;
  int cols = 0;
  api_error error = getVarAddressFromPosition(pvApiCtx, 1, &handle);
  if (error.code != 0 || !isStringType(pvApiCtx, handle)) return 0;
  error = getMatrixOfString(pvApiCtx, handle, &rows, &cols, nullptr, nullptr);
  if (error.code != 0) return 0;
  const int count = rows * cols;
  auto *lengths = static_cast<int *>(VOREL_ALLOC(sizeof(int) * static_cast<size_t>(count)));
  if (lengths == nullptr) return 0;
  error = getMatrixOfString(pvApiCtx, handle, &rows, &cols, lengths, nullptr);
  auto *strings = static_cast<char **>(VOREL_ALLOC(sizeof(char *) * static_cast<size_t>(count)));
  // Tested only after the second allocation, so that one branch releases both blocks.
  if (error.code != 0 || strings == nullptr) {
    VOREL_FREE(strings);
    VOREL_FREE(lengths);
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    strings[i] = static_cast<char *>(VOREL_ALLOC(static_cast<size_t>(lengths[i]) + 1));
    if (strings[i] == nullptr) {
      // Only the entries before i hold strings: a failure at i = 2 leaves strings 0 and 1 to free.
      freeArrayOfString(strings, i);
      VOREL_FREE(lengths);
      return 0;
    }
  }
  error = getMatrixOfString(pvApiCtx, handle, &rows, &cols, lengths, strings);
  VOREL_FREE(lengths);
  if (error.code == 0) error = createMatrixOfString(pvApiCtx, com_.rhs + 1, rows, cols, strings);
  // Done before the error is tested, so a failed read or create passes here too.
  freeArrayOfString(strings, count);
  if (error.code != 0) return 0;
  // With one input com_.rhs is 1, so the result was created at position 2.
  intervorel_.lhsvar[0] = com_.rhs + 1;
  putlhsvar_();
  return 0;
}

}  // namespace marlet_bench
