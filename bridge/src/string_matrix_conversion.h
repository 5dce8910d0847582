#pragma once

// The one routine behind both commands. They differ only in what this record holds.

#include <stddef.h>

namespace marletbridge {

// A command's own heap calls. Each command defines them in its own source file, so that the
// allocator records every block under that file's name and the line of the call.
struct command_heap {
  void *(*request)(size_t bytes);  // the arrays, the input copies
  void (*release)(void *block);    // the lengths
};

struct string_matrix_command {
  char *(*convert)(const char *text);  // new host block, or null when it could not convert
  command_heap heap;
  int *lower_bound;  // the command's own bound words for the count checks
  int *upper_bound;
};

// Converts input argument 1 into output 1 as the header of the exports describes. Returns 0.
int convert_string_matrix(const char *name, const string_matrix_command &command);

// The input count of com_, which the host may leave negative, as at least 0: the entry and each
// command begin with it.
void clamp_input_count();

}  // namespace marletbridge
