#pragma once

// The interpreter's variables, one slot per argument position (1 to VOREL_STACK_POSITIONS).

#include <string>
#include <vector>

#include <vorel/api_vorel.h>
#include <vorel/variable_stack.h>

struct vorel_variable {
  vorel_value_kind kind = VOREL_VALUE_NONE;
  int rows = 0;
  int cols = 0;
  std::vector<std::string> strings;  // column-major, for VOREL_VALUE_STRINGS
  std::vector<double> reals;         // column-major, for VOREL_VALUE_REALS
};

namespace vorel_host {

bool valid_position(int position);

// The variable at position, or null when the position is out of range or empty.
vorel_variable *variable_at(int position);

// The position that holds variable, or 0 when it is not one of the stack's variables.
int position_of(const vorel_variable *variable);

// Replaces whatever position holds. Returns false when memory is exhausted.
bool store_variable(int position, vorel_variable &&variable);

void clear_variables();

// rows * cols when both are non-negative and the product fits an int; -1 otherwise.
int element_count(int rows, int cols);

// Makes position hold a rows x cols string matrix (element_count(rows, cols) at least 0) of
// copies of elements, in column order. False for a null where a string is needed, a string too
// long for the variable API's int lengths, or exhausted memory: position is unchanged then.
bool store_strings(int position, int rows, int cols, const char *const *elements);

}  // namespace vorel_host
