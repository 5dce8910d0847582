#include "conversion_kernels.h"

#include <atomic>

#include <marlet_common/cpu_features.h>

namespace wincompat {
namespace {

constexpr conversion_kernels scalar_kernels = {
    "scalar",
    decode_single_byte_scalar,
    utf16_to_utf8_size_scalar,
    utf16_to_utf8_measure_scalar,
    utf16_to_utf8_encode_scalar,
};

constexpr conversion_kernels sse2_kernels = {
    "sse2",
    decode_single_byte_sse2,
    utf16_to_utf8_size_sse2,
    utf16_to_utf8_measure_sse2,
    utf16_to_utf8_encode_sse2,
};

constexpr conversion_kernels avx2_kernels = {
    "avx2",
    decode_single_byte_avx2,
    utf16_to_utf8_size_avx2,
    utf16_to_utf8_measure_avx2,
    utf16_to_utf8_encode_avx2,
};

// In the order of marlet_common::simd_level, each level running every set before it.
constexpr const conversion_kernels *kernels_by_level[] = {&scalar_kernels, &sse2_kernels,
                                                          &avx2_kernels};

// Null until the first conversion asks. Threads that race on it all store the same set, and the
// sets are constants, so relaxed order is enough.
constinit std::atomic<const conversion_kernels *> chosen_kernels{nullptr};

size_t usable_level_count() {
  return static_cast<size_t>(marlet_common::detect_simd_level()) + 1;
}

}  // namespace

const conversion_kernels &active_conversion_kernels() {
  const conversion_kernels *kernels = chosen_kernels.load(std::memory_order_relaxed);
  if (kernels == nullptr) {
    kernels = kernels_by_level[usable_level_count() - 1];
    chosen_kernels.store(kernels, std::memory_order_relaxed);
  }
  return *kernels;
}

std::span<const conversion_kernels *const> available_conversion_kernels() {
  return {kernels_by_level, usable_level_count()};
}

}  // namespace wincompat
