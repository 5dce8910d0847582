#include <atomic>

#include "utf8_validation.h"

namespace vorel_text {
namespace {

bool choose_and_run(const unsigned char *text);

// Starts at the chooser and holds the chosen kernel after the first call. Constant-initialised:
// no work at load time. Threads racing on the first call all store the same kernel.
std::atomic<utf8_c_string_validation_kernel> current_kernel{choose_and_run};

bool choose_and_run(const unsigned char *text) {
  const utf8_c_string_validation_kernel kernel =
      available_utf8_validation_kernels().back().run_c_string;
  current_kernel.store(kernel, std::memory_order_relaxed);
  return kernel(text);
}

}  // namespace

bool utf8_valid_c_string(const unsigned char *text) {
  return current_kernel.load(std::memory_order_relaxed)(text);
}

}  // namespace vorel_text
