#pragma once

// The one routine behind both commands. They differ only in what this record holds.

namespace marletbridge {

struct string_matrix_command {
  char *(*convert)(const char *text);  // new host block, or null when memory ran out
  const char *source_file;             // the command's own file name, for the allocator's records
  int *lower_bound;                    // the command's own bound words for the count checks
  int *upper_bound;
};

// Converts input argument 1 into output 1 as the header of the exports describes. Returns 0.
int convert_string_matrix(const char *name, const string_matrix_command &command);

}  // namespace marletbridge
