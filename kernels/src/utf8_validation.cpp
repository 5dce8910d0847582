// IsValidUTF8's kernels, compiled for every target, and the dispatch to the best of them.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "utf8_validation.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "utf8_validation_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {

bool utf8_valid_target(const unsigned char *in, size_t length) {
#if HWY_TARGET == HWY_SCALAR
  return utf8_valid_plain(in, length);
#elif HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4
  return utf8_valid_sse2(in, length);
#else
  return utf8_valid_avx2(in, length);
#endif
}

bool utf8_valid_c_string_target(const unsigned char *text) {
#if HWY_TARGET == HWY_SCALAR
  return utf8_valid_c_string_plain(text);
#elif HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4
  return utf8_valid_in_pieces(text, utf8_valid_sse2);
#else
  return utf8_valid_c_string_avx2(text);
#endif
}

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(utf8_valid_target);
HWY_EXPORT(utf8_valid_c_string_target);

bool utf8_valid(const unsigned char *in, size_t length) {
  return HWY_DYNAMIC_DISPATCH(utf8_valid_target)(in, length);
}

bool utf8_valid_c_string(const unsigned char *text) {
  return HWY_DYNAMIC_DISPATCH(utf8_valid_c_string_target)(text);
}

}  // namespace marlet_kernels
#endif
