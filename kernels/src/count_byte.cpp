// A byte counted through a text, compiled for every target, and the dispatch to the best of them:
// the lines of a block are its line feeds, counted a vector at a time.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "count_byte.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>

#include <marlet_kernels/kernels.h>

#include "target_ops-inl.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

size_t count_byte_target(const uint8_t *in, size_t length, uint8_t byte) {
  const byte_tag d;
  const hn::Repartition<uint64_t, decltype(d)> d64;
  const size_t n = hn::Lanes(d);
  const auto wanted = hn::Set(d, byte);
  auto sums = hn::Zero(d64);
  size_t i = 0;
  while (length - i >= n) {
    // Each lane counts its matches in a byte (a match subtracts all ones), so for at most 255
    // vectors before the bytes are summed into 64-bit lanes.
    const size_t vectors = std::min<size_t>((length - i) / n, 255);
    auto counts = hn::Zero(d);
    for (size_t k = 0; k < vectors; ++k, i += n) {
      counts = hn::Sub(counts, hn::VecFromMask(d, hn::Eq(hn::LoadU(d, in + i), wanted)));
    }
    sums = hn::Add(sums, hn::SumsOf8(counts));
  }
  const size_t counted = static_cast<size_t>(hn::GetLane(hn::SumOfLanes(d64, sums)));
  return counted + count_byte_plain(in + i, length - i, byte);
}

#else

// One lane a vector gains nothing over the plain loop.
size_t count_byte_target(const uint8_t *in, size_t length, uint8_t byte) {
  return count_byte_plain(in, length, byte);
}

#endif

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(count_byte_target);

size_t count_byte(const uint8_t *in, size_t length, uint8_t byte) {
  if (length < short_text_bytes) return count_byte_plain(in, length, byte);
  return HWY_DYNAMIC_DISPATCH(count_byte_target)(in, length, byte);
}

}  // namespace marlet_kernels
#endif
