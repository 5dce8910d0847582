#include <marlet_common/cpu_features.h>

#include "utf8_to_latin_kernel.h"

namespace marlet {
namespace {

// In the order of marlet_common::simd_level, each needing the processor to have the last.
constexpr named_utf8_to_latin_kernel all_kernels[] = {
    {"scalar", utf8_to_latin_scalar},
    {"sse2", utf8_to_latin_sse2},
    {"avx2", utf8_to_latin_avx2},
};

}  // namespace

std::span<const named_utf8_to_latin_kernel> available_utf8_to_latin_kernels() {
  const auto level = static_cast<size_t>(marlet_common::detect_simd_level());
  return std::span<const named_utf8_to_latin_kernel>(all_kernels).first(level + 1);
}

}  // namespace marlet
