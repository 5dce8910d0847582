#pragma once

// What the benchmark files share: the sizes, the names the report reads back, and the check that
// each converter gives the expected output before it is timed.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "corpus.h"

namespace marlet_bench {

struct text_size {
  size_t bytes;
  const char *label;
};
// 12 bytes: what a call costs on its own, against the control row malloc_memcpy_free.
inline constexpr text_size all_sizes[] = {
    {12, "12B"}, {64, "64B"}, {4 << 10, "4KiB"}, {1 << 20, "1MiB"}, {64 << 20, "64MiB"}};

// The UTF-8 corpora, which every converter to Latin reads.
inline constexpr corpus_kind utf8_corpora[] = {corpus_kind::ascii, corpus_kind::french,
                                               corpus_kind::latin_2byte};

using corpus_benchmark = std::function<void(benchmark::State &, const corpus &)>;

// Registers "converter/corpus/size" for every size and each of the corpora. The report script
// parses these names: keep the three parts. These rows run under glibc's allocator defaults; one
// that finds the tuning below already applied fails instead of passing off tuned figures.
void register_on_corpora(const char *converter, std::span<const corpus_kind> corpora,
                         corpus_benchmark run);

// The same for the large sizes (1 MiB, 64 MiB), under the vorel program's allocator tuning
// (vorel::keep_released_memory), which the first of these rows applies. The tuning is
// process-wide and cannot be undone: register these rows after every other.
void register_tuned_on_corpora(const char *converter, std::span<const corpus_kind> corpora,
                               corpus_benchmark run);

// Minor page faults of the process so far. Fresh blocks of tens of MiB come straight from the
// kernel and fault in page by page on every call, which shows as cost per byte growing with size.
long minor_page_faults();
// Records the faults since before, per iteration, as the counter page_faults.
void set_page_faults(benchmark::State &state, long before);

// Bytes of input per iteration, for the GB/s column.
void set_bytes_per_iteration(benchmark::State &state, size_t bytes);

// Skips the benchmark with message and makes the program's exit status nonzero: a converter
// that errs or gives the wrong output must not pass for a fast one.
void fail(benchmark::State &state, const std::string &message);
bool any_benchmark_failed();

// Skips the benchmark with a message when output differs from expected; true when they agree.
bool output_matches(benchmark::State &state, std::string_view output, std::string_view expected);

// Each file's registrations.
void register_floor_benchmarks();
void register_iconv_benchmarks();
void register_icu_benchmarks();
void register_library_benchmarks();
// 0 for the plain kernels, then every target this processor runs, best first.
std::vector<int64_t> runnable_targets();

void register_kernel_benchmarks();
void register_validation_kernel_benchmarks();
void register_page_kernel_benchmarks();
void register_command_benchmarks();
void register_threads_benchmarks();
void register_program_benchmarks();
void register_tuned_floor_benchmarks();
void register_tuned_library_benchmarks();

}  // namespace marlet_bench
