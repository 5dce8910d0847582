// Our exports as their callers see them: each call with its allocation, the result released with
// MyHeapFree in every iteration.

#include <marlet/marlet.h>
#include <vorel/heap.h>
#include <vorel/localization.h>

#include "bench_common.h"

namespace marlet_bench {
namespace {

using ConversionFunction = char *(*)(const char *);

// The input goes in as a C string without a length, so the conversion ends at the first zero byte.
// Each result is a new block that this function must release with VOREL_FREE; the first one is
// checked outside the timed loop.
void run_conversion(benchmark::State &state, const Corpus &c, ConversionFunction convert,
                    const std::string &expected) {
  char *first = convert(c.text.c_str());
  if (first == nullptr) {
    fail(state, "conversion returned null");
    return;
  }
  const bool matches = output_matches(state, first, expected);
  // Released before the verdict is acted on, so a mismatch does not keep the block.
  VOREL_FREE(first);
  if (!matches) return;
  // Read after the trial conversion, so that the page faults of that first call are not counted.
  const long faults = minor_page_faults();
  for (auto _ : state) {
    char *result = convert(c.text.c_str());
    benchmark::DoNotOptimize(result);
    VOREL_FREE(result);
  }
  set_page_faults(state, faults);
  set_bytes_per_iteration(state, c.text.size());
}

// The check returns a plain int, so there is no block to release and no page fault count to
// report. The corpus must pass once before timing, since the byte rate counts the whole text as
// scanned.
void run_validation(benchmark::State &state, const Corpus &c) {
  if (IsValidUTF8(c.text.c_str()) == 0) {
    fail(state, "corpus is not valid UTF-8");
    return;
  }
  for (auto _ : state) {
    int valid = IsValidUTF8(c.text.c_str());
    benchmark::DoNotOptimize(valid);
  }
  set_bytes_per_iteration(state, c.text.size());
}

}  // namespace

void register_library_benchmarks() {
  register_on_corpora("utftolatin", utf8_corpora, [](benchmark::State &state, const Corpus &c) {
    run_conversion(state, c, utftolatin, c.latin);
  });
  // On UTF-8 text latintoutf only validates and copies; on Windows-1252 it converts.
  register_on_corpora("latintoutf", all_corpora, [](benchmark::State &state, const Corpus &c) {
    run_conversion(state, c, latintoutf, c.utf8);
  });
  register_on_corpora("IsValidUTF8", utf8_corpora, run_validation);
}

// The same functions, corpora and expected texts as the rows without the suffix, so the two sets
// can be compared directly. IsValidUTF8 has no tuned row.
void register_tuned_library_benchmarks() {
  register_tuned_on_corpora("utftolatin_tuned", utf8_corpora,
                            [](benchmark::State &state, const Corpus &c) {
                              run_conversion(state, c, utftolatin, c.latin);
                            });
  register_tuned_on_corpora("latintoutf_tuned", all_corpora,
                            [](benchmark::State &state, const Corpus &c) {
                              run_conversion(state, c, latintoutf, c.utf8);
                            });
}

}  // namespace marlet_bench
