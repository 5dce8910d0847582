#include <atomic>

#include "utf8_to_latin_kernel.h"

namespace marlet {
namespace {

size_t choose_and_run(const uint8_t *in, size_t length, uint8_t *out);

// Starts at the chooser and holds the chosen kernel after the first call. Constant-initialised:
// no work at load time. Threads racing on the first call all store the same kernel.
std::atomic<utf8_to_latin_kernel> current_kernel{choose_and_run};

utf8_to_latin_kernel best_kernel() {
  return available_utf8_to_latin_kernels().back().run;
}

size_t choose_and_run(const uint8_t *in, size_t length, uint8_t *out) {
  const utf8_to_latin_kernel kernel = best_kernel();
  current_kernel.store(kernel, std::memory_order_relaxed);
  return kernel(in, length, out);
}

}  // namespace

size_t utf8_to_latin(const uint8_t *in, size_t length, uint8_t *out) {
  return current_kernel.load(std::memory_order_relaxed)(in, length, out);
}

}  // namespace marlet
