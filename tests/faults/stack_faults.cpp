#include "stack_faults.h"

#include <cstdint>

#include <vorel/api_vorel.h>
#include <vorel/variable_stack.h>

#include "next_definition.h"

using injected_faults::next_definition;

namespace {

struct ClaimedShape {
  bool armed;
  int position;
  int rows;
  int cols;
};
constinit ClaimedShape claimed{};

// What the faulty host answers a read that follows its false shape: a code of the tests' own,
// which printError reports by its number.
constexpr int32_t refused_read = 100;

}  // namespace

int vorel_stack_misreport_shape(int position, int rows, int cols) noexcept {
  if (vorel_stack_kind(position) != VOREL_VALUE_STRINGS) return 0;
  claimed = ClaimedShape{true, position, rows, cols};
  return 1;
}

void vorel_stack_reset(void) noexcept {
  static auto *const host = next_definition<decltype(vorel_stack_reset)>("vorel_stack_reset");
  claimed.armed = false;
  host();
}

api_error getMatrixOfString(api_context *ctx, vorel_variable *variable, int *rows, int *cols,
                            int *lengths, char **strings) noexcept {
  static auto *const host = next_definition<decltype(getMatrixOfString)>("getMatrixOfString");
  vorel_variable *at = nullptr;
  if (!claimed.armed || ctx == nullptr || rows == nullptr || cols == nullptr ||
      getVarAddressFromPosition(ctx, claimed.position, &at).code != 0 || at != variable) {
    return host(ctx, variable, rows, cols, lengths, strings);
  }
  // The claimed shape is not what is stored, so nothing may be read by it.
  *rows = claimed.rows;
  *cols = claimed.cols;
  api_error result{};
  if (lengths != nullptr || strings != nullptr) {
    result.code = refused_read;
    result.position = claimed.position;
  }
  return result;
}
