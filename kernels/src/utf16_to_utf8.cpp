// WideCharToMultiByte's kernels, compiled for every target, and the dispatch to the best of
// them.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "utf16_to_utf8.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "utf16_to_utf8_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {

size_t utf16_to_utf8_size_target(const uint16_t *in, size_t length) {
#if HWY_TARGET == HWY_SCALAR
  return utf16_to_utf8_size_plain(in, length);
#elif HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4
  return utf16_to_utf8_size_sse2(in, length);
#else
  return utf16_to_utf8_size_avx2(in, length);
#endif
}

utf16_measure utf16_to_utf8_measure_target(const uint16_t *in) {
#if HWY_TARGET == HWY_SCALAR
  return utf16_to_utf8_measure_plain(in);
#elif HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4
  return utf16_to_utf8_measure_sse2(in);
#else
  return utf16_to_utf8_measure_avx2(in);
#endif
}

size_t utf16_to_utf8_encode_target(const uint16_t *in, size_t length, char *out) {
#if HWY_TARGET == HWY_SCALAR
  return utf16_to_utf8_encode_plain(in, length, out);
#elif HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4
  return utf16_to_utf8_encode_sse2(in, length, out);
#else
  return utf16_to_utf8_encode_avx2(in, length, out);
#endif
}

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(utf16_to_utf8_size_target);
HWY_EXPORT(utf16_to_utf8_measure_target);
HWY_EXPORT(utf16_to_utf8_encode_target);

size_t utf16_to_utf8_size(const uint16_t *in, size_t length) {
  return HWY_DYNAMIC_DISPATCH(utf16_to_utf8_size_target)(in, length);
}

utf16_measure utf16_to_utf8_measure(const uint16_t *in) {
  return HWY_DYNAMIC_DISPATCH(utf16_to_utf8_measure_target)(in);
}

size_t utf16_to_utf8_encode(const uint16_t *in, size_t length, char *out) {
  return HWY_DYNAMIC_DISPATCH(utf16_to_utf8_encode_target)(in, length, out);
}

}  // namespace marlet_kernels
#endif
