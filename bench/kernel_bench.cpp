// The decoding kernels of utftolatin on their own, into a buffer made once: the plain state
// machine is the reference that the vector kernels are measured against, and the gap between a
// kernel and utftolatin is the cost of the call's allocation and length scan.

#include <string>
#include <vector>

#include <kernel_targets.h>
#include <marlet_kernels/kernels.h>

#include "bench_common.h"
#include "dense_french_corpus.h"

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

// The kernel on each line of dense French text in turn, as utftolatin meets a matrix's elements:
// about 42 bytes a call, fewer than two vectors of the widest targets.
void run_kernel_on_lines(benchmark::State &state, const std::string &text, int64_t target) {
  const auto kernel =
      target == 0 ? marlet_kernels::utf8_to_latin_plain : marlet_kernels::utf8_to_latin;
  if (target != 0) hwy::SetSupportedTargetsForTest(target);
  struct Line {
    size_t start, length;
  };
  std::vector<Line> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    lines.push_back({start, end - start});
    start = end + 1;
  }
  const auto *in = reinterpret_cast<const uint8_t *>(text.data());
  std::vector<uint8_t> out(text.size() + 1, 1);
  std::string converted;
  for (const Line &line : lines) {
    const size_t written = kernel(in + line.start, line.length, out.data());
    if (written == marlet_kernels::copy_whole_input) {
      fail(state, "the kernel asked for a copy of a line");
      return;
    }
    converted.append(reinterpret_cast<const char *>(out.data()), written).push_back('\n');
  }
  if (!output_matches(state, converted, latin1_from_utf8(text))) return;
  for (auto _ : state) {
    for (const Line &line : lines) {
      size_t written = kernel(in + line.start, line.length, out.data());
      benchmark::DoNotOptimize(written);
    }
    benchmark::ClobberMemory();
  }
  set_bytes_per_iteration(state, text.size());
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
  // Made once, for every target's row.
  static const std::string dense_lines =
      dense_french_text(size_t{1} << 20, DenseFrenchEncoding::utf8);
  for (int64_t target : runnable_targets()) {
    const std::string name = std::string("kernel_") +
                             (target == 0 ? "plain" : kernel_targets::name(target)) +
                             "/dense_french_lines/1MiB";
    benchmark::RegisterBenchmark(name.c_str(), [target](benchmark::State &state) {
      run_kernel_on_lines(state, dense_lines, target);
    });
  }
}

}  // namespace marlet_bench
