// The decoding kernels of utftolatin on their own, into a buffer made once: the plain state
// machine is the reference that the vector kernels are measured against, and the gap between a
// kernel and utftolatin is the cost of the call's allocation and length scan.

#include <string>
#include <vector>

#include <kernel_targets.h>
#include <marlet_kernels/kernels.h>

#include "bench_common.h"

namespace marlet_bench {
namespace {

void run_kernel(benchmark::State &state, const Corpus &c, int64_t target) {
  const auto kernel =
      target == 0 ? marlet_kernels::utf8_to_latin_plain : marlet_kernels::utf8_to_latin;
  if (target != 0) hwy::SetSupportedTargetsForTest(target);
  const auto *in = reinterpret_cast<const uint8_t *>(c.text.data());
  std::vector<uint8_t> out(c.text.size() + 1, 1);
  const size_t first = kernel(in, c.text.size(), out.data());
  if (first == marlet_kernels::copy_whole_input) {
    fail(state, "the kernel asked for a copy of the input");
    return;
  }
  if (!output_matches(state, {reinterpret_cast<const char *>(out.data()), first}, c.latin)) return;
  for (auto _ : state) {
    size_t written = kernel(in, c.text.size(), out.data());
    benchmark::DoNotOptimize(written);
    benchmark::ClobberMemory();
  }
  set_bytes_per_iteration(state, c.text.size());
  hwy::SetSupportedTargetsForTest(0);
}

}  // namespace

// "kernel_plain" is the reference; the others name the target that this processor runs.
void register_kernel_benchmarks() {
  for (int64_t target : runnable_targets()) {
    const std::string converter =
        std::string("kernel_") + (target == 0 ? "plain" : kernel_targets::name(target));
    register_on_corpora(
        converter.c_str(), utf8_corpora,
        [target](benchmark::State &state, const Corpus &c) { run_kernel(state, c, target); });
  }
}

}  // namespace marlet_bench
