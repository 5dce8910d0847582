/*
 * Loads the plug-in once per process and gives each test a clean host state around it. A call goes
 * through new_call, which clears the stack, the messages and com_, then the put functions, then
 * call, which fills com_ and runs the entry; output reads the result back from the stack. The
 * stack, com_ and pvApiCtx are globals shared with the plug-in, so this order matters.
 */
#include "bridge_fixture.h"

#include <dlfcn.h>

#include <ostream>

#include <vorel/heap.h>
#include <vorel/heap_diagnostics.h>
#include <vorel/variable_stack.h>

#include "heap_faults.h"

namespace bridge_test {
namespace {

struct LoadedBridge {
  EntryFunction entry = nullptr;
  std::string error;
};

// Loaded once and never closed: the allocator keeps pointers to the plug-in's file names.
const LoadedBridge &loaded() {
  // A failed load is kept too: later tests get the same error without another dlopen.
  static const LoadedBridge *const bridge = [] {
    auto *result = new LoadedBridge;
    void *handle = dlopen(bridge_path().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      result->error = dlerror();
      return result;
    }
    result->entry = reinterpret_cast<EntryFunction>(dlsym(handle, "marletbridge_"));
    if (result->entry == nullptr) result->error = dlerror();
    return result;
  }();
  return *bridge;
}

void collect_message(const char *message, void *user) {
  static_cast<std::vector<std::string> *>(user)->push_back(message);
}

}  // namespace

std::string bridge_path() {
  return std::string(MARLET_LIB_DIR) + "/libmarletbridge.so";
}
EntryFunction bridge_entry() {
  return loaded().entry;
}
const std::string &bridge_load_error() {
  return loaded().error;
}

void PrintTo(const StringMatrix &matrix, std::ostream *out) {
  *out << matrix.rows << "x" << matrix.cols << " {";
  for (const std::string &element : matrix.elements) {
    *out << " \"";
    // Unsigned, so that a byte from 0x80 up cannot become a negative index into digits: 0xE9
    // prints as \xE9.
    for (unsigned char c : element) {
      if (c >= 0x20 && c < 0x7F) {
        *out << c;
      } else {
        static const char digits[] = "0123456789ABCDEF";
        *out << "\\x" << digits[c >> 4] << digits[c & 15];
      }
    }
    *out << "\"";
  }
  *out << " }";
}

void BridgeTest::SetUp() {
  entry = bridge_entry();
  ASSERT_NE(entry, nullptr) << bridge_load_error();
  vorel_heap_fail_none();
  vorel_heap_set_tracking(0);
  // The context outlives a test and is reused by the next; one is made here only at first or after
  // drop_api_context.
  if (pvApiCtx == nullptr) {
    pvApiCtx = static_cast<api_context *>(VOREL_ALLOC(sizeof(api_context)));
    ASSERT_NE(pvApiCtx, nullptr);
  }
  vorel_set_error_sink(collect_message, &messages);
  new_call();
}

void BridgeTest::TearDown() {
  vorel_heap_fail_none();
  vorel_heap_set_tracking(0);
  // The sink holds a pointer to this fixture's messages, so it is removed before the fixture is
  // destroyed.
  vorel_set_error_sink(nullptr, nullptr);
  vorel_stack_reset();
}

void BridgeTest::new_call() {
  vorel_stack_reset();
  messages.clear();
  com_ = {};
  vorel_heap_set_tracking(1);
}

void BridgeTest::put_strings(int position, const StringMatrix &matrix) {
  std::vector<const char *> elements;
  // These pointers borrow from matrix, and an element with a zero byte inside would appear to end
  // there.
  for (const std::string &element : matrix.elements) elements.push_back(element.c_str());
  // A failed ASSERT leaves only this helper; the test that called it goes on.
  ASSERT_EQ(vorel_stack_set_strings(position, matrix.rows, matrix.cols, elements.data()), 1);
}

void BridgeTest::put_reals(int position, int rows, int cols, const std::vector<double> &values) {
  ASSERT_EQ(vorel_stack_set_reals(position, rows, cols, values.data()), 1);
}

int BridgeTest::call(int index, int inputs, int outputs) {
  com_.fun = index;
  com_.rhs = inputs;
  com_.lhs = outputs;
  return entry();
}

int BridgeTest::convert(int index, const StringMatrix &input) {
  new_call();
  put_strings(1, input);
  return call(index, 1);
}

StringMatrix BridgeTest::output() const {
  StringMatrix matrix;
  const int position = intervorel_.lhsvar[0];
  // Without a string result this returns the default 0x0 matrix, which equals a real 0x0 output,
  // so tests must check separately that outputs were published.
  if (vorel_stack_kind(position) != VOREL_VALUE_STRINGS) return matrix;
  vorel_stack_shape(position, &matrix.rows, &matrix.cols);
  for (int i = 0; i < matrix.rows * matrix.cols; ++i) {
    matrix.elements.emplace_back(vorel_stack_string(position, i));
  }
  return matrix;
}

void BridgeTest::drop_api_context() {
  VOREL_FREE(pvApiCtx);
  pvApiCtx = nullptr;
}

}  // namespace bridge_test
