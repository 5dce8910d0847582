#pragma once

// Drives the plug-in as the host does: the built libmarletbridge.so is loaded with dlopen, its
// entry found by name, com_ and the variable stack set up, and the entry called.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vorel/api_vorel.h>
#include <vorel/interpreter.h>

namespace bridge_test {

inline constexpr int utf8tolatin_index = 1;
inline constexpr int latintoutf8_index = 2;

std::string bridge_path();

// The entry of the loaded plug-in, or null; error() then says why.
using EntryFunction = int (*)(void);
EntryFunction bridge_entry();
const std::string &bridge_load_error();

struct StringMatrix {
  int rows = 0;
  int cols = 0;
  std::vector<std::string> elements;  // column-major
  bool operator==(const StringMatrix &) const = default;
};
void PrintTo(const StringMatrix &matrix, std::ostream *out);

// Every test starts with an empty stack, a fresh record of live blocks, no injected failure, and
// an API context that existed before tracking began (so that it is not counted).
class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts a new call: empty stack, no messages, live blocks counted from here.
  void new_call();
  void put_strings(int position, const StringMatrix &matrix);
  void put_reals(int position, int rows, int cols, const std::vector<double> &values);

  // Stores the function index and the input count in com_ and calls the entry.
  int call(int index, int inputs, int outputs = 1);
  // new_call, input at position 1, call with one input.
  int convert(int index, const StringMatrix &input);

  // The published output 1 (the matrix at the position that the output slot names).
  StringMatrix output() const;
  // Releases the API context and leaves pvApiCtx null, as in a host that never made one.
  static void drop_api_context();

  std::vector<std::string> messages;
  EntryFunction entry = nullptr;
};

}  // namespace bridge_test
