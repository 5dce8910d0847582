#include <atomic>

#include "utf8_validation.h"

namespace vorel_text {
namespace {

bool choose_and_run(const unsigned char *in, size_t length);

// Starts at the chooser and holds the chosen kernel after the first call. Constant-initialised:
// no work at load time. Threads racing on the first call all store the same kernel.
std::atomic<utf8_validation_kernel> current_kernel{choose_and_run};

bool choose_and_run(const unsigned char *in, size_t length) {
  const utf8_validation_kernel kernel = available_utf8_validation_kernels().back().run;
  current_kernel.store(kernel, std::memory_order_relaxed);
  return kernel(in, length);
}

}  // namespace

bool utf8_valid(const unsigned char *in, size_t length) {
  return current_kernel.load(std::memory_order_relaxed)(in, length);
}

}  // namespace vorel_text
