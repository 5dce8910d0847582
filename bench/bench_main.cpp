// One program for every converter, so that their figures come from the same run on the same
// machine state; the report script turns its JSON into ratios.

#include <cstdio>
#include <fstream>
#include <string>

#include <kernel_targets.h>

#include "bench_common.h"

namespace {

// The system's transparent huge page setting ("always [madvise] never"): with madvise or always
// the host heap asks for huge pages on blocks of 4 MiB and more.
std::string huge_page_setting() {
  std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string line;
  if (!std::getline(file, line)) return "unavailable";
  const size_t open = line.find('['), close = line.find(']');
  if (open == std::string::npos || close == std::string::npos) return line;
  return line.substr(open + 1, close - open - 1);
}

// The processor's model, as the kernel reports it, for the report and its chart.
std::string cpu_model() {
  std::ifstream file("/proc/cpuinfo");
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("model name", 0) == 0) {
      const size_t colon = line.find(':');
      if (colon != std::string::npos) return line.substr(line.find_first_not_of(" \t", colon + 1));
    }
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
  // The target every row without one in its name runs, and those this machine cannot.
  benchmark::AddCustomContext("marlet_target",
                              kernel_targets::name(marlet_kernels::active_target()));
  benchmark::AddCustomContext("marlet_targets_not_run", kernel_targets::skipped_names());
  benchmark::AddCustomContext("transparent_hugepage", huge_page_setting());
  benchmark::AddCustomContext("marlet_cpu_model", cpu_model());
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
  marlet_bench::register_kernel_benchmarks();
  marlet_bench::register_validation_kernel_benchmarks();
  marlet_bench::register_page_kernel_benchmarks();
  marlet_bench::register_command_benchmarks();
  marlet_bench::register_threads_benchmarks();
  marlet_bench::register_program_benchmarks();
  // Last: the first of these rows tunes the allocator for the rest of the process.
  marlet_bench::register_tuned_floor_benchmarks();
  marlet_bench::register_tuned_library_benchmarks();

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (marlet_bench::any_benchmark_failed()) {
    std::fprintf(stderr, "marlet_bench: at least one benchmark failed its check\n");
    return 1;
  }
  return 0;
}
