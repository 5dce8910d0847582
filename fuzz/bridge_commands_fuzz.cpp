// The commands "utf8tolatin" and "latintoutf8" as the host runs them: the built plug-in loaded
// with dlopen, its input pushed through the host's variable API, com_ set, the entry called.
// Random shapes (empty, a row, a column), element texts, wrong input types and counts, and one
// request of the host allocator failed on purpose. Each call ends with the model's result in the
// input's shape, or with exactly the message that fits, and with no block left behind.
//
// Input: byte 0 the command and what goes wrong, bytes 1 and 2 the shape, byte 3 the failure,
// byte 4 the code page; then each element as a length byte and that many bytes.

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <marletbridge/command_table.h>
#include <vorel/api_vorel.h>
#include <vorel/heap.h>
#include <vorel/heap_diagnostics.h>
#include <vorel/interpreter.h>
#include <vorel/variable_stack.h>
#include <wincompat/codepage.h>

#include "code_page_model.h"
#include "fuzz_support.h"
#include "heap_faults.h"

namespace {

using EntryFunction = int (*)(void);

EntryFunction bridge_entry() {
  // Loaded once and never closed: the allocator keeps pointers to the plug-in's file names.
  static const EntryFunction entry = [] {
    const std::string path = std::string(MARLET_LIB_DIR) + "/libmarletbridge.so";
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void *symbol = handle != nullptr ? dlsym(handle, "marletbridge_") : nullptr;
    if (symbol == nullptr) {
      std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
      std::abort();
    }
    // The host's API context, made before any tracking so that it is never counted.
    if (pvApiCtx == nullptr)
      pvApiCtx = static_cast<api_context *>(VOREL_ALLOC(sizeof(api_context)));
    return reinterpret_cast<EntryFunction>(symbol);
  }();
  return entry;
}

void collect_message(const char *message, void *user) {
  static_cast<std::vector<std::string> *>(user)->push_back(message);
}

enum class InputKind { strings, reals, none, two };
// Which requests the failure counts: any, the command's own, or one of the conversions'.
enum class FailureFilter { any, command, utftolatin, strdup_windows, latintoutf, count };

struct CallCase {
  int index = 1;
  InputKind kind = InputKind::strings;
  int outputs = 1;
  int rows = 0;
  int cols = 0;
  std::vector<std::string> elements;  // column-major
  FailureFilter filter = FailureFilter::any;
  unsigned long fail_request = 0;  // 0: none
  unsigned page = 1252;
};

class InputReader {
 public:
  InputReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string bytes(size_t count) {
    count = std::min(count, size_ - at_);
    std::string text(reinterpret_cast<const char *>(data_ + at_), count);
    at_ += count;
    return text;
  }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t at_ = 0;
};

std::string c_string(const std::string &text) {
  return text.substr(0, text.find('\0'));
}

CallCase read_case(const uint8_t *data, size_t size) {
  InputReader in(data, size);
  CallCase c;
  const uint8_t what = in.byte();
  c.index = 1 + (what & 1);
  const unsigned kind = what >> 1 & 7;
  c.kind = kind < 5    ? InputKind::strings
           : kind == 5 ? InputKind::reals
           : kind == 6 ? InputKind::none
                       : InputKind::two;
  const unsigned outputs = what >> 4 & 3;
  c.outputs = outputs == 3 ? 2 : outputs == 2 ? 0 : 1;  // fewer than 1 counts as 1

  const uint8_t shape = in.byte();
  const int n = in.byte() % 9;
  switch (shape >> 3 & 3) {
    case 0:
      c.rows = shape % 8, c.cols = n;
      break;
    case 1:
      c.rows = 1, c.cols = n;
      break;
    case 2:
      c.rows = n, c.cols = 1;
      break;
    default:
      (shape & 1 ? c.rows : c.cols) = n;
      break;  // no element
  }

  const uint8_t failure = in.byte();
  if (failure >= 160) {
    const unsigned kinds = static_cast<unsigned>(FailureFilter::count);
    c.filter = static_cast<FailureFilter>((failure - 160) % kinds);
    c.fail_request = 1 + (failure - 160) / kinds;
  }
  c.page = fuzz_support::code_pages[in.byte() % fuzz_support::code_pages.size()];

  for (int i = 0; i < c.rows * c.cols; ++i) {
    const uint8_t length = in.byte();
    const std::string raw = in.bytes(length % 48);
    switch (length >> 6) {
      case 2:
        c.elements.push_back(fuzz_support::one_fault_text(raw));
        break;
      case 3:
        c.elements.push_back(c_string(fuzz_support::placed_fault_text(raw, 0)));
        break;
      default:
        c.elements.push_back(c_string(raw));
        break;
    }
  }
  return c;
}

// The plug-in's table: each function's interpreter name, and the file (named after its command)
// that its heap calls come from.
#define FUZZ_NAME(index, name, command) name,
constexpr const char *interpreter_names[] = {MARLETBRIDGE_COMMANDS(FUZZ_NAME)};
#undef FUZZ_NAME
#define FUZZ_COMMAND(index, name, command) #command,
constexpr const char *command_files[] = {MARLETBRIDGE_COMMANDS(FUZZ_COMMAND)};
#undef FUZZ_COMMAND
const char *interpreter_name_of(int index) {
  return interpreter_names[index - 1];
}
const char *command_file_of(int index) {
  return command_files[index - 1];
}

const char *filter_name(const CallCase &c) {
  switch (c.filter) {
    case FailureFilter::command:
      return command_file_of(c.index);
    case FailureFilter::utftolatin:
      return "utftolatin";
    case FailureFilter::strdup_windows:
      return "strdup_windows";
    case FailureFilter::latintoutf:
      return "latintoutf";
    default:
      return nullptr;
  }
}

[[noreturn]] void wrong(const char *what, const CallCase &c, const std::vector<std::string> &got) {
  std::fprintf(stderr, "%s: command %d, %dx%d, %d output(s), failure %lu of filter %d, page %u\n",
               what, c.index, c.rows, c.cols, c.outputs, c.fail_request, static_cast<int>(c.filter),
               c.page);
  for (const std::string &message : got) std::fprintf(stderr, "  message: %s", message.c_str());
  std::string all;
  for (const std::string &element : c.elements) all += element + '\n';
  fuzz_support::disagreement("elements (each ended by 0a)", all);
}

void check(const CallCase &c) {
  const EntryFunction entry = bridge_entry();
  const std::string name = interpreter_name_of(c.index);
  wincompat_set_active_code_page(c.page);
  const unsigned page = GetACP();

  std::vector<std::string> messages;
  vorel_set_error_sink(collect_message, &messages);
  vorel_stack_reset();
  com_ = {};
  for (int32_t &slot : intervorel_.lhsvar) slot = 0;
  vorel_heap_set_tracking(1);

  int inputs = 1;
  if (c.kind == InputKind::reals) {
    const std::vector<double> values(c.elements.size(), 1.5);
    if (!vorel_stack_set_reals(1, c.rows, c.cols, values.data())) wrong("cannot push", c, messages);
  } else if (c.kind != InputKind::none) {
    std::vector<const char *> pointers;
    for (const std::string &element : c.elements) pointers.push_back(element.c_str());
    if (!vorel_stack_set_strings(1, c.rows, c.cols, pointers.data())) {
      wrong("cannot push", c, messages);
    }
    if (c.kind == InputKind::two) {
      if (!vorel_stack_set_strings(2, c.rows, c.cols, pointers.data())) {
        wrong("cannot push", c, messages);
      }
      inputs = 2;
    }
  } else {
    inputs = 0;
  }

  const unsigned long injected = vorel_heap_injected_failures();
  if (c.fail_request != 0) vorel_heap_fail_nth(c.fail_request, filter_name(c));
  com_.fun = c.index;
  com_.rhs = inputs;
  com_.lhs = c.outputs;
  const int returned = entry();
  vorel_heap_fail_none();
  const bool failed = vorel_heap_injected_failures() != injected;
  if (returned != 0) wrong("the entry returned nonzero", c, messages);

  // The one message that fits, when one must.
  std::string want;
  if (inputs != 1) {
    want = name + ": Wrong number of input arguments: 1 expected, " + std::to_string(inputs) +
           " given.\n";
  } else if (c.outputs > 1) {
    want = name + ": Wrong number of output arguments: 1 expected, 2 given.\n";
  } else if (c.kind == InputKind::reals) {
    want = name + ": Wrong type for input argument #1: String expected.\n";
  }
  const std::string no_memory = name + ": No more memory.\n";
  const std::string conversion_error = name + ": conversion error.\n";

  std::vector<std::string> expected;
  for (const std::string &element : c.elements) {
    expected.push_back(c.index == 1 ? fuzz_support::utf8_to_latin_expected(element)
                                    : fuzz_support::latin_to_utf8_expected(element, page));
  }

  if (!want.empty()) {
    if (messages != std::vector<std::string>{want}) wrong("wrong message", c, messages);
    if (vorel_outputs_published()) wrong("published after a message", c, messages);
  } else if (!messages.empty()) {
    // Only a failed request explains a message, and only the one that fits where it failed.
    if (!failed || messages.size() != 1) wrong("unexpected message", c, messages);
    const std::string &got = messages.front();
    bool fits;
    switch (c.filter) {
      case FailureFilter::command:
        fits = got == no_memory;
        break;
      case FailureFilter::utftolatin:
      case FailureFilter::strdup_windows:
      case FailureFilter::latintoutf:  // its fallback copy is no conversion
        fits = got == conversion_error;
        break;
      default:
        fits = got == no_memory || got == conversion_error ||
               got == name + ": No more memory for argument #2.\n";
        break;
    }
    if (!fits) wrong("wrong message for the failed request", c, messages);
    if (vorel_outputs_published()) wrong("published after a message", c, messages);
  } else {
    if (failed && c.filter != FailureFilter::any) {
      wrong("a failed request went unreported", c, messages);
    }
    if (!vorel_outputs_published() || intervorel_.lhsvar[0] != 2) {
      wrong("no output published", c, messages);
    }
    int rows = -1;
    int cols = -1;
    vorel_stack_shape(2, &rows, &cols);
    if (vorel_stack_kind(2) != VOREL_VALUE_STRINGS || rows != c.rows || cols != c.cols) {
      wrong("output of another shape", c, messages);
    }
    // A failed request inside latintoutf is a conversion error, never an element left as it was.
    for (size_t i = 0; i < c.elements.size(); ++i) {
      const char *got = vorel_stack_string(2, static_cast<int>(i));
      if (got == nullptr) wrong("output element missing", c, messages);
      if (got != expected[i]) {
        wrong(("element " + std::to_string(i + 1) + " differs from the model").c_str(), c,
              messages);
      }
    }
  }

  vorel_stack_reset();
  if (vorel_heap_live_blocks() != 0) {
    vorel_heap_report_leaks(stderr);
    wrong("blocks left live", c, messages);
  }
  vorel_heap_set_tracking(0);
  vorel_set_error_sink(nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  check(read_case(data, size));
  return 0;
}
