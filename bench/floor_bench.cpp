// The floor: copying and measuring the same bytes, which no converter can beat by much, and the
// host's allocating copy, which every conversion that returns a new block pays as well.

#include <cstdlib>
#include <cstring>
#include <vector>

#include <vorel/heap.h>
#include <vorel/strdup_windows.h>

#include "bench_common.h"

namespace marlet_bench {
namespace {

void copy_bytes(benchmark::State &state, const Corpus &c) {
  std::vector<char> out(c.text.size() + 1, 1);  // touched, so no page faults are timed
  const long faults = minor_page_faults();
  for (auto _ : state) {
    std::memcpy(out.data(), c.text.data(), c.text.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  set_page_faults(state, faults);
  set_bytes_per_iteration(state, c.text.size());
}

void measure_length(benchmark::State &state, const Corpus &c) {
  const char *text = c.text.c_str();
  if (std::strlen(text) != c.text.size()) fail(state, "corpus holds a zero byte");
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    size_t length = std::strlen(text);
    benchmark::DoNotOptimize(length);
  }
  set_bytes_per_iteration(state, c.text.size());
}

void copy_into_new_block(benchmark::State &state, const Corpus &c) {
  const long faults = minor_page_faults();
  for (auto _ : state) {
    char *copy = strdup_windows(c.text.c_str());
    benchmark::DoNotOptimize(copy);
    VOREL_FREE(copy);
  }
  set_page_faults(state, faults);
  set_bytes_per_iteration(state, c.text.size());
}

// The C library's own allocating copy, the control for the cost of a call on short strings.
void malloc_memcpy_free(benchmark::State &state, const Corpus &c) {
  const char *text = c.text.c_str();
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    const size_t size = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(size));
    if (copy != nullptr) std::memcpy(copy, text, size);
    benchmark::DoNotOptimize(copy);
    std::free(copy);
  }
  set_bytes_per_iteration(state, c.text.size());
}

}  // namespace

void register_floor_benchmarks() {
  register_on_corpora("memcpy", all_corpora, copy_bytes);
  register_on_corpora("strlen", all_corpora, measure_length);
  register_on_corpora("strdup_windows", all_corpora, copy_into_new_block);
  register_on_corpora("malloc_memcpy_free", all_corpora, malloc_memcpy_free);
}

void register_tuned_floor_benchmarks() {
  register_tuned_on_corpora("strdup_windows_tuned", all_corpora, copy_into_new_block);
}

}  // namespace marlet_bench
