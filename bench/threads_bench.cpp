// The exports called from several threads at once: every thread converts the same short or
// 4 KiB text in a loop and releases each result. Items are calls; the report sums them over the
// threads (real time) and sets each row beside one thread's. Beside them the machine's own
// control, malloc + memcpy of the same bytes + free, tells a machine that cannot scale apart
// from code that does not.

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <marlet/marlet.h>
#include <vorel/heap.h>
#include <vorel/localization.h>

#include "bench_common.h"

namespace marlet_bench {
namespace {

struct ThreadsText {
  const char *label;
  std::string utf8, latin;
};

std::string repeated_to(const std::string &piece, size_t bytes) {
  std::string text;
  while (text.size() + piece.size() <= bytes) text += piece;
  return text;
}

// 12 bytes of French in each encoding, and the same run out to 4 KiB.
const std::vector<ThreadsText> &texts() {
  static const std::string utf8 = "caf\xC3\xA9 cr\xC3\xA8me", latin = "caf\xE9 cr\xE8me ";
  static const std::vector<ThreadsText> all = {
      {"12B", utf8, latin},
      {"4KiB", repeated_to(utf8 + " ", 4096), repeated_to(latin, 4096)},
  };
  return all;
}

using ConversionFunction = char *(*)(const char *);

void run_conversion(benchmark::State &state, ConversionFunction convert, const std::string &in) {
  for (auto _ : state) {
    char *result = convert(in.c_str());
    benchmark::DoNotOptimize(result);
    VOREL_FREE(result);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void run_validation(benchmark::State &state, const std::string &in) {
  for (auto _ : state) {
    int valid = IsValidUTF8(in.c_str());
    benchmark::DoNotOptimize(valid);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

void run_control(benchmark::State &state, const std::string &in) {
  for (auto _ : state) {
    void *block = std::malloc(in.size() + 1);
    std::memcpy(block, in.c_str(), in.size() + 1);
    benchmark::DoNotOptimize(block);
    std::free(block);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * in.size()));
}

// 1, 2, 4, 8 and the core count, in order, without repeats.
std::vector<int> thread_counts() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  std::vector<int> counts;
  for (const int n : {1, 2, 4, 8}) {
    if (n <= cores || n == 1) counts.push_back(n);
  }
  if (cores > counts.back()) counts.push_back(cores);
  return counts;
}

void with_threads(benchmark::internal::Benchmark *b) {
  for (const int n : thread_counts()) b->Threads(n);
  b->UseRealTime();
}

}  // namespace

void register_threads_benchmarks() {
  for (const ThreadsText &t : texts()) {
    const std::string label = t.label;
    with_threads(benchmark::RegisterBenchmark(
        ("threads/utftolatin/" + label).c_str(),
        [&t](benchmark::State &state) { run_conversion(state, utftolatin, t.utf8); }));
    with_threads(benchmark::RegisterBenchmark(
        ("threads/latintoutf/" + label).c_str(),
        [&t](benchmark::State &state) { run_conversion(state, latintoutf, t.latin); }));
    with_threads(benchmark::RegisterBenchmark(
        ("threads/IsValidUTF8/" + label).c_str(),
        [&t](benchmark::State &state) { run_validation(state, t.utf8); }));
    with_threads(benchmark::RegisterBenchmark(
        ("threads/malloc_memcpy_free/" + label).c_str(),
        [&t](benchmark::State &state) { run_control(state, t.utf8); }));
  }
}

}  // namespace marlet_bench
