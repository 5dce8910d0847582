// The interpreter commands on large string matrices of short strings, beside the host's own cost
// of handing such a matrix in and out, run through the host's records as the interpreter does.

#include <marletbridge/command_table.h>
#include <marletbridge/marletbridge.h>
#include <vorel/api_vorel.h>
#include <vorel/heap.h>
#include <vorel/interpreter.h>
#include <vorel/variable_stack.h>

#include <string>

#include "bench_common.h"
#include "host_round_trip.h"

namespace marlet_bench {
namespace {

using CommandFunction = int (*)(const char *name);

struct MatrixShape {
  int rows;
  int cols;
  const char *label;
};
constexpr MatrixShape shapes[] = {{10, 100, "1e3"}, {1000, 1000, "1e6"}};

void ignore_message(const char *, void *) {}

bool ensure_api_context() {
  if (pvApiCtx == nullptr) {
    pvApiCtx = static_cast<api_context *>(VOREL_ALLOC(sizeof(api_context)));
  }
  return pvApiCtx != nullptr;
}

// Sets up one call: the matrix at position 1, one input and one output.
bool prepare_call(const char *name, const MatrixShape &shape, const StringElements &elements) {
  vorel_stack_reset();
  com_.rhs = 1;
  com_.lhs = 1;
  pvApiCtx->name = name;
  return vorel_stack_set_strings(1, shape.rows, shape.cols, elements.pointers.data()) != 0;
}

// The published output must be the expected matrix, element by element.
bool outcome_is(benchmark::State &state, const MatrixShape &shape,
                const std::vector<std::string> &expected) {
  if (vorel_call_failed() || !vorel_outputs_published()) {
    fail(state, "the call failed or published nothing");
    return false;
  }
  const int position = intervorel_.lhsvar[0];
  int rows = 0;
  int cols = 0;
  if (!vorel_stack_shape(position, &rows, &cols) || rows != shape.rows || cols != shape.cols) {
    fail(state, "output 1 has the wrong shape");
    return false;
  }
  for (size_t i = 0; i < expected.size(); ++i) {
    const char *element = vorel_stack_string(position, static_cast<int>(i));
    if (element == nullptr || expected[i] != element) {
      fail(state, "wrong output element " + std::to_string(i));
      return false;
    }
  }
  return true;
}

void run(benchmark::State &state, CommandFunction run_command, const char *name, CorpusKind kind,
         const MatrixShape &shape, bool converts) {
  const StringElements &elements =
      get_elements(kind, static_cast<size_t>(shape.rows) * static_cast<size_t>(shape.cols));
  vorel_set_error_sink(ignore_message, nullptr);
  if (!ensure_api_context() || !prepare_call(name, shape, elements)) {
    fail(state, "the host could not take the matrix");
    return;
  }
  run_command(name);
  if (!outcome_is(state, shape, converts ? elements.expected : elements.input)) return;
  const long faults = minor_page_faults();
  for (auto _ : state) {
    state.PauseTiming();
    prepare_call(name, shape, elements);
    state.ResumeTiming();
    run_command(name);
  }
  set_page_faults(state, faults);  // with those of the untimed set-up and reset
  vorel_stack_reset();
  vorel_set_error_sink(nullptr, nullptr);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(elements.input.size()));
  set_bytes_per_iteration(state, elements.input_bytes);
}

struct CommandCase {
  const char *label;  // the report reads "matrix/<label>/<corpus>/<elements>"
  CommandFunction entry;
  const char *name;
  CorpusKind kind;
  bool converts;
};

}  // namespace

void register_command_benchmarks() {
  // The plug-in's commands, in the order of its table.
  struct TableRow {
    const char *name;
    CommandFunction entry;
  };
#define BENCH_ROW(index, name, command) {name, command},
  static constexpr TableRow table[] = {MARLETBRIDGE_COMMANDS(BENCH_ROW)};
#undef BENCH_ROW
  const TableRow &to_latin = table[0], &to_utf8 = table[1];
  static const CommandCase cases[] = {
      {to_latin.name, to_latin.entry, to_latin.name, CorpusKind::french, true},
      {"host_in_out", host_round_trip, to_latin.name, CorpusKind::french, false},
      {to_utf8.name, to_utf8.entry, to_utf8.name, CorpusKind::french_cp1252, true},
      // Text that is UTF-8 already comes back as it was, and is validated once more to tell it
      // from a fallback copy: the command's dearest case.
      {to_utf8.name, to_utf8.entry, to_utf8.name, CorpusKind::french, false},
      {"host_in_out", host_round_trip, to_utf8.name, CorpusKind::french_cp1252, false},
  };
  for (const MatrixShape &shape : shapes) {
    for (const CommandCase &c : cases) {
      const std::string name =
          std::string("matrix/") + c.label + "/" + corpus_name(c.kind) + "/" + shape.label;
      benchmark::RegisterBenchmark(name.c_str(), [&c, &shape](benchmark::State &state) {
        run(state, c.entry, c.name, c.kind, shape, c.converts);
      });
    }
  }
}

}  // namespace marlet_bench
