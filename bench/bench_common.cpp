/*
 * Names and registers one benchmark row per size and corpus, and gives the rows their shared
 * checks and counters. Registering a row only stores a closure; the text is fetched when the row
 * runs, so a row that is filtered out generates none. Two process-wide flags link the rows: one
 * records that the allocator was tuned, the other that some row failed, which the program reads
 * after the run to choose its exit status. Neither flag is ever cleared.
 */
#include "bench_common.h"

#include <sys/resource.h>

#include <string>
#include <utility>

#include <kernel_targets.h>

#include "allocator_tuning.h"

namespace marlet_bench {

namespace {

bool failed = false;
bool allocator_tuned = false;

constexpr TextSize large_sizes[] = {{1 << 20, "1MiB"}, {64 << 20, "64MiB"}};

void register_rows(const char *converter, std::span<const CorpusKind> corpora,
                   std::span<const TextSize> sizes, CorpusBenchmark run, bool tuned) {
  for (const TextSize &size : sizes) {
    for (CorpusKind kind : corpora) {
      const std::string name = std::string(converter) + "/" + corpus_name(kind) + "/" + size.label;
      // The closure holds its own copies of run and the size, since it is called after this
      // function has returned.
      benchmark::RegisterBenchmark(
          name.c_str(), [run, kind, bytes = size.bytes, tuned](benchmark::State &state) {
            // The library may enter a row several times while it settles the iteration count; the
            // flag keeps the tuning to the first entry.
            if (tuned && !allocator_tuned) {
              vorel::keep_released_memory();
              allocator_tuned = true;
            } else if (!tuned && allocator_tuned) {
              fail(state, "ran after the tuned rows, without glibc's allocator defaults");
              return;
            }
            run(state, get_corpus(kind, bytes));
          });
    }
  }
}

}  // namespace

void register_on_corpora(const char *converter, std::span<const CorpusKind> corpora,
                         CorpusBenchmark run) {
  register_rows(converter, corpora, all_sizes, std::move(run), false);
}

void register_tuned_on_corpora(const char *converter, std::span<const CorpusKind> corpora,
                               CorpusBenchmark run) {
  register_rows(converter, corpora, large_sizes, std::move(run), true);
}

void fail(benchmark::State &state, const std::string &message) {
  failed = true;
  state.SkipWithError(message.c_str());
}

bool any_benchmark_failed() {
  return failed;
}

long minor_page_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

void set_page_faults(benchmark::State &state, long before) {
  // With kAvgIterations the library divides the total by the iteration count: 2560 faults over 10
  // iterations show as 256.
  state.counters["page_faults"] = benchmark::Counter(
      static_cast<double>(minor_page_faults() - before), benchmark::Counter::kAvgIterations);
}

void set_bytes_per_iteration(benchmark::State &state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

bool output_matches(benchmark::State &state, std::string_view output, std::string_view expected) {
  if (output == expected) return true;
  // Stops at the shorter length when one string is a prefix of the other. Output abX against abcd
  // reports 3 bytes for 4 expected, first difference at 2.
  size_t at = 0;
  while (at < output.size() && at < expected.size() && output[at] == expected[at]) ++at;
  const std::string message = "wrong output: " + std::to_string(output.size()) + " bytes for " +
                              std::to_string(expected.size()) + " expected, first difference at " +
                              std::to_string(at);
  fail(state, message);
  return false;
}

}  // namespace marlet_bench

namespace marlet_bench {

std::vector<int64_t> runnable_targets() {
  std::vector<int64_t> targets = {0};
  for (int64_t target : kernel_targets::compiled()) {
    if (kernel_targets::supported(target)) targets.push_back(target);
  }
  return targets;
}

}  // namespace marlet_bench
