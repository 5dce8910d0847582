#include "variable_store.h"

#include <limits.h>
#include <string.h>

#include <memory>
#include <new>

namespace vorel_host {
namespace {

using slots = std::vector<std::unique_ptr<vorel_variable>>;

// Made on first use and never destroyed: variables may be read until the process ends.
slots &stack() {
  static slots *const storage = new slots(VOREL_STACK_POSITIONS);
  return *storage;
}

}  // namespace

bool valid_position(int position) {
  return position >= 1 && position <= VOREL_STACK_POSITIONS;
}

vorel_variable *variable_at(int position) {
  if (!valid_position(position)) return nullptr;
  return stack()[static_cast<size_t>(position - 1)].get();
}

int position_of(const vorel_variable *variable) {
  if (variable == nullptr) return 0;
  const slots &all = stack();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].get() == variable) return static_cast<int>(i + 1);
  }
  return 0;
}

bool store_variable(int position, vorel_variable &&variable) {
  if (!valid_position(position)) return false;
  try {
    stack()[static_cast<size_t>(position - 1)] =
        std::make_unique<vorel_variable>(std::move(variable));
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

void clear_variables() {
  for (auto &slot : stack()) slot.reset();
}

int element_count(int rows, int cols) {
  if (rows < 0 || cols < 0) return -1;
  const long long count = static_cast<long long>(rows) * cols;
  return count <= INT_MAX ? static_cast<int>(count) : -1;
}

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
    out = std::move(copies);
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

}  // namespace vorel_host
