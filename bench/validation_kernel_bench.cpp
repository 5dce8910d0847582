// The validation kernels behind IsValidUTF8 on their own, given the length: the gap to
// IsValidUTF8 is the cost of finding the terminator piece by piece.

#include <string>

#include <kernel_targets.h>
#include <marlet_kernels/kernels.h>

#include "bench_common.h"

namespace marlet_bench {
namespace {

void run_validation_kernel(benchmark::State &state, const Corpus &c, int64_t target) {
  const marlet_kernels::Utf8ValidationFunction kernel =
      target == 0 ? marlet_kernels::utf8_valid_plain : marlet_kernels::utf8_valid;
  if (target != 0) hwy::SetSupportedTargetsForTest(target);
  const auto *in = reinterpret_cast<const unsigned char *>(c.text.data());
  if (!kernel(in, c.text.size())) {
    fail(state, "the kernel rejects valid UTF-8");
    return;
  }
  for (auto _ : state) {
    bool valid = kernel(in, c.text.size());
    benchmark::DoNotOptimize(valid);
  }
  set_bytes_per_iteration(state, c.text.size());
  hwy::SetSupportedTargetsForTest(0);
}

}  // namespace

void register_validation_kernel_benchmarks() {
  for (int64_t target : runnable_targets()) {
    const std::string converter =
        std::string("valid_kernel_") + (target == 0 ? "plain" : kernel_targets::name(target));
    register_on_corpora(converter.c_str(), utf8_corpora,
                        [target](benchmark::State &state, const Corpus &c) {
                          run_validation_kernel(state, c, target);
                        });
  }
}

}  // namespace marlet_bench
