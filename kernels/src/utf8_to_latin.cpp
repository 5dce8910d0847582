// utftolatin's kernel, compiled for every target, and the dispatch to the best of them.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "utf8_to_latin.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "utf8_to_latin_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {

size_t utf8_to_latin_target(const uint8_t *in, size_t length, uint8_t *out) {
#if HWY_TARGET == HWY_SCALAR
  return utf8_to_latin_plain(in, length, out);
#elif HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4
  return utf8_to_latin_sse2(in, length, out);
#else
  return utf8_to_latin_avx2(in, length, out);
#endif
}

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(utf8_to_latin_target);

size_t utf8_to_latin(const uint8_t *in, size_t length, uint8_t *out) {
  return HWY_DYNAMIC_DISPATCH(utf8_to_latin_target)(in, length, out);
}

}  // namespace marlet_kernels
#endif
