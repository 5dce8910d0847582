// The validation kernels behind IsValidUTF8 on their own, given the length: the gap to
// IsValidUTF8 is the cost of finding the terminator piece by piece.

#include <string>

#include <utf8_validation.h>

#include "bench_common.h"

namespace marlet_bench {
namespace {

void run_validation_kernel(benchmark::State &state, const corpus &c,
                           vorel_text::utf8_validation_kernel kernel) {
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
}

}  // namespace

void register_validation_kernel_benchmarks() {
  for (const vorel_text::named_utf8_validation_kernel &k :
       vorel_text::available_utf8_validation_kernels()) {
    const std::string converter = std::string("valid_kernel_") + k.name;
    register_on_corpora(converter.c_str(), utf8_corpora,
                        [run = k.run](benchmark::State &state, const corpus &c) {
                          run_validation_kernel(state, c, run);
                        });
  }
}

}  // namespace marlet_bench
