/*
 * Keeps the variables that commands and the host reach by position, in one static array of owning
 * pointers. A store builds the new variable in full, then swaps it into its slot and deletes the
 * old one, so a failed store changes nothing. The slot pointers double as the handles given to
 * callers, which is why replacing or clearing a position ends the earlier handle. Nothing here
 * locks the array.
 */
#include "variable_store.h"

#include <limits.h>
#include <string.h>

#include <new>
#include <utility>

namespace vorel_host {
namespace {

// One slot per position, ready before any call: no call has to make the stack, so none can fail
// for want of memory to make it. Never destroyed: variables may be read until the process ends.
constinit vorel_variable *slots[VOREL_STACK_POSITIONS] = {};

}  // namespace

bool valid_position(int position) {
  return position >= 1 && position <= VOREL_STACK_POSITIONS;
}

vorel_variable *variable_at(int position) {
  if (!valid_position(position)) return nullptr;
  return slots[position - 1];
}

// Searches by address and never dereferences the argument, so a pointer to something else simply
// gives 0.
int position_of(const vorel_variable *variable) {
  if (variable == nullptr) return 0;
  for (int i = 0; i < VOREL_STACK_POSITIONS; ++i) {
    if (slots[i] == variable) return i + 1;
  }
  return 0;
}

bool store_variable(int position, vorel_variable &&variable) {
  if (!valid_position(position)) return false;
  auto *stored = new (std::nothrow) vorel_variable(std::move(variable));
  if (stored == nullptr) return false;
  delete std::exchange(slots[position - 1], stored);
  return true;
}

void clear_variables() {
  for (vorel_variable *&slot : slots) delete std::exchange(slot, nullptr);
}

int element_count(int rows, int cols) {
  if (rows < 0 || cols < 0) return -1;
  // Widened before multiplying: 65536 x 65536 is 4294967296, which an int could not hold, and
  // gives -1.
  const long long count = static_cast<long long>(rows) * cols;
  return count <= INT_MAX ? static_cast<int>(count) : -1;
}

namespace {

bool copy_strings(const char *const *elements, int count, std::vector<std::string> &out) {
  if (count > 0 && elements == nullptr) return false;
  try {
    std::vector<std::string> copies;
    copies.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      if (elements[i] == nullptr) return false;
      const size_t length = strlen(elements[i]);
      if (length > INT_MAX) return false;
      copies.emplace_back(elements[i], length);
    }
    // Out is touched only once all copies exist.
    out = std::move(copies);
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

}  // namespace

// The count must not be negative, as it is cast to size_t for the reserve.
bool store_strings(int position, int rows, int cols, const char *const *elements) {
  vorel_variable variable;
  variable.kind = VOREL_VALUE_STRINGS;
  variable.rows = rows;
  variable.cols = cols;
  return copy_strings(elements, element_count(rows, cols), variable.strings) &&
         store_variable(position, std::move(variable));
}

}  // namespace vorel_host
