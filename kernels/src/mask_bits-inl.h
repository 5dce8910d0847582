// A vector mask as an integer, bit i for lane i: the first link of the kernels' dependency
// chains, so it should not go through memory. Included once per target (Highway's -inl.h
// convention).

#if defined(MARLET_KERNELS_MASK_BITS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef MARLET_KERNELS_MASK_BITS_INL_H_
#undef MARLET_KERNELS_MASK_BITS_INL_H_
#else
#define MARLET_KERNELS_MASK_BITS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// At most 64 lanes.
template <class D>
HWY_INLINE uint64_t mask_bits(D d, hn::Mask<D> mask) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
  // AVX-512: the mask register itself, where StoreMaskBits would store and load it again.
  (void)d;
  return static_cast<uint64_t>(mask.raw);
#elif HWY_ARCH_X86 && HWY_TARGET <= HWY_SSSE3
  // SSSE3 to AVX2: one movemask, where StoreMaskBits would store and load it again.
  (void)d;
  return hn::detail::BitsFromMask(mask);
#else
  uint8_t bytes[8] = {};
  hn::StoreMaskBits(d, mask, bytes);
  uint64_t bits = 0;
  std::memcpy(&bits, bytes, (hn::Lanes(d) + 7) / 8);
  return bits;
#endif
}

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
