// MultiByteToWideChar's kernel for the single-byte pages, compiled for every target, and the
// dispatch to the best of them.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "decode_single_byte.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "decode_single_byte_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {

void decode_single_byte_target(const unsigned char *in, size_t length,
                               const single_byte_table &table, uint16_t *out) {
#if HWY_TARGET == HWY_SCALAR
  decode_single_byte_plain(in, length, table, out);
#elif HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_SSE4
  decode_single_byte_sse2(in, length, table, out);
#else
  decode_single_byte_avx2(in, length, table, out);
#endif
}

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(decode_single_byte_target);

void decode_single_byte(const unsigned char *in, size_t length, const single_byte_table &table,
                        uint16_t *out) {
  HWY_DYNAMIC_DISPATCH(decode_single_byte_target)(in, length, table, out);
}

}  // namespace marlet_kernels
#endif
