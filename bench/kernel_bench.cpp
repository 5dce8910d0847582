// The decoding kernels of utftolatin on their own, into a buffer made once: the plain state
// machine is the reference that the vector kernels are measured against, and the gap between a
// kernel and utftolatin is the cost of the call's allocation and length scan.

#include <string>
#include <vector>

#include <utf8_to_latin_kernel.h>

#include "bench_common.h"

namespace marlet_bench {
namespace {

void run_kernel(benchmark::State &state, const corpus &c, marlet::utf8_to_latin_kernel kernel) {
  const auto *in = reinterpret_cast<const uint8_t *>(c.text.data());
  std::vector<uint8_t> out(c.text.size() + 1, 1);
  const size_t first = kernel(in, c.text.size(), out.data());
  if (first == marlet::copy_whole_input) {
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
}

}  // namespace

// "kernel_scalar" is the plain reference; the others are those this processor can run.
void register_kernel_benchmarks() {
  for (const marlet::named_utf8_to_latin_kernel &k : marlet::available_utf8_to_latin_kernels()) {
    const std::string converter = std::string("kernel_") + k.name;
    register_on_corpora(
        converter.c_str(), utf8_corpora,
        [run = k.run](benchmark::State &state, const corpus &c) { run_kernel(state, c, run); });
  }
}

}  // namespace marlet_bench
