// One program for every converter, so that their figures come from the same run on the same
// machine state; the report script turns its JSON into ratios.

#include <cstdio>
#include <string>

#include <marlet_common/cpu_features.h>

#include "bench_common.h"

namespace {

const char *simd_level_name(marlet_common::simd_level level) {
  switch (level) {
    case marlet_common::simd_level::avx2:
      return "avx2";
    case marlet_common::simd_level::sse2:
      return "sse2";
    case marlet_common::simd_level::scalar:
      return "scalar";
  }
  return "unknown";
}

// Describes the 1 MiB corpora in the output's context, for the report.
void describe_corpora() {
  for (marlet_bench::corpus_kind kind : marlet_bench::all_corpora) {
    const marlet_bench::corpus &c = marlet_bench::get_corpus(kind, 1 << 20);
    char share[32];
    std::snprintf(share, sizeof share, "%.4f", c.multibyte_share);
    benchmark::AddCustomContext(
        std::string("corpus_multibyte_share_") + marlet_bench::corpus_name(kind), share);
  }
}

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::AddCustomContext("marlet_simd_level",
                              simd_level_name(marlet_common::detect_simd_level()));
#if defined(MARLET_FORCE_SCALAR)
  benchmark::AddCustomContext("marlet_force_scalar", "on");
#else
  benchmark::AddCustomContext("marlet_force_scalar", "off");
#endif
  describe_corpora();

  marlet_bench::register_floor_benchmarks();
  marlet_bench::register_iconv_benchmarks();
  marlet_bench::register_icu_benchmarks();
  marlet_bench::register_library_benchmarks();
#if defined(MARLET_BENCH_KERNELS)
  marlet_bench::register_kernel_benchmarks();
#endif
#if defined(MARLET_BENCH_VALIDATION_KERNELS)
  marlet_bench::register_validation_kernel_benchmarks();
#endif
  marlet_bench::register_command_benchmarks();
  marlet_bench::register_threads_benchmarks();
  marlet_bench::register_program_benchmarks();

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (marlet_bench::any_benchmark_failed()) {
    std::fprintf(stderr, "marlet_bench: at least one benchmark failed its check\n");
    return 1;
  }
  return 0;
}
