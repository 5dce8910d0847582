#pragma once

// The one routine behind both commands. They differ only in what this record holds.

#include <stddef.h>

namespace marletbridge {

// A command's own heap calls. Each command defines them in its own source file, so that the
// allocator records every block under that file's name and a line of it that holds the call.
struct command_heap {
  int *(*lengths)(size_t bytes);      // the element lengths
  char **(*inputs)(size_t bytes);     // the array of input copies
  char *(*input_copy)(size_t bytes);  // one input copy
  char **(*results)(size_t bytes);    // the array of converted strings
  void (*release_lengths)(int *lengths);
};

struct string_matrix_command {
  char *(*convert)(const char *text);  // new host block, or null when it could not convert
  command_heap heap;
  int *lower_bound;  // the command's own bound words for the count checks
  int *upper_bound;
};

// Converts input argument 1 into output 1 as the header of the exports describes. Returns 0.
int convert_string_matrix(const char *name, const string_matrix_command &command);

}  // namespace marletbridge
