#pragma once

// The one routine behind both commands. They differ only in what this record holds.

#include <stddef.h>

namespace marletbridge {

// A command's own heap calls, defined in its own source file by
// MARLETBRIDGE_STRING_MATRIX_COMMAND.
struct CommandHeap {
  void *(*request)(size_t bytes);  // the arrays, the input copies
  void (*release)(void *block);    // the lengths
};

struct StringMatrixCommand {
  char *(*convert)(const char *text);  // new host block, or null when it could not convert
  CommandHeap heap;
  int *lower_bound;  // the command's own bound words for the count checks
  int *upper_bound;
};

// Defines a command's two bound words, its heap calls and its record, given its conversion
// function. Expanded in the command's own source file, in an unnamed namespace, so that the bound
// words are that command's alone and the allocator records each of its blocks under that file's
// name (VOREL_SOURCE_NAME) and the line of the expansion. The file includes vorel/heap.h.
#define MARLETBRIDGE_STRING_MATRIX_COMMAND(convert_function)         \
  int lower_bound;                                                   \
  int upper_bound;                                                   \
  void *request(size_t bytes) {                                      \
    return VOREL_ALLOC(bytes);                                       \
  }                                                                  \
  void release(void *block) {                                        \
    VOREL_FREE(block);                                               \
  }                                                                  \
  constinit const marletbridge::StringMatrixCommand command {        \
    convert_function, {request, release}, &lower_bound, &upper_bound \
  }

// Converts input argument 1 into output 1 as the header of the exports describes. Returns 0.
int convert_string_matrix(const char *name, const StringMatrixCommand &command);

// The input count of com_, which the host may leave negative, as at least 0: the entry and each
// command begin with it.
void clamp_input_count();

}  // namespace marletbridge
