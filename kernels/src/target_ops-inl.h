// The few operations whose best form differs from target to target, so that each kernel reads as
// the same code on every one: how many lanes a kernel takes, a mask as bits, the compress of
// bytes, the loads of a text's edges, the two-byte faults of UTF-8 and the 16-byte blocks of a
// vector. Included once per target (Highway's -inl.h convention).

#if defined(MARLET_KERNELS_TARGET_OPS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef MARLET_KERNELS_TARGET_OPS_INL_H_
#undef MARLET_KERNELS_TARGET_OPS_INL_H_
#else
#define MARLET_KERNELS_TARGET_OPS_INL_H_
#endif

#include <hwy/highway.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// A mask's bits fit in 64: the kernels take at most this many byte lanes of a vector, all of
// AVX-512's and of SVE's up to 512 bits; a longer SVE vector runs them as predicated operations.
inline constexpr size_t max_byte_lanes = 64;
using ByteTag = hn::CappedTag<uint8_t, max_byte_lanes>;
using UnitTag = hn::CappedTag<uint16_t, max_byte_lanes / 2>;

#if HWY_TARGET != HWY_SCALAR

// The mask as an integer, bit i for lane i: the first link of the kernels' dependency chains, so
// it should not go through memory where the target has a register for it.
template <class D>
HWY_INLINE uint64_t mask_bits(D d, hn::Mask<D> mask) {
  static_assert(hn::MaxLanes(D()) <= 64, "a mask of at most 64 lanes");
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

// Nonzero exactly when a lane of the mask is set. Valgrind follows the definedness of each byte
// through a byte movemask, not through the bits of a mask of wider lanes, and a vector read past
// a string's end has undefined lanes: so the bits of the mask's bytes, except on AVX-512, which
// valgrind cannot run.
template <class D>
HWY_INLINE uint64_t any_lane_bits(D d, hn::Mask<D> mask) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
  return mask_bits(d, mask);
#else
  const hn::Repartition<uint8_t, D> d8;
  return mask_bits(d8, hn::MaskFromVec(hn::BitCast(d8, hn::VecFromMask(d, mask))));
#endif
}

// VBMI2 compresses bytes in one instruction; everywhere else Highway emulates it, slowly, and the
// kernels pack bytes by table shuffles instead.
inline constexpr bool compresses_bytes = HWY_TARGET == HWY_AVX3_DL;

// AVX-512's masked loads leave the lanes out of the mask unread, so a text's edges are read in
// place; elsewhere they are read from a copy.
inline constexpr bool loads_edges_in_place = HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3;

// AVX-512, which valgrind cannot run, reads a C string in blocks of two vectors aligned to their
// own size, which lie in one page, and tests both for a zero byte together; elsewhere each vector
// is read only once the one before it has shown no terminator.
inline constexpr bool tests_c_strings_by_pairs = HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3;

// The lanes of the vector at q that lie in [start, end), zeros in the others, which are not read.
template <class D>
HWY_INLINE hn::Vec<D> load_inside(D d, const uint8_t *q, const uint8_t *start, const uint8_t *end) {
  const auto lanes = static_cast<ptrdiff_t>(hn::Lanes(d));
  const ptrdiff_t from = std::clamp<ptrdiff_t>(start - q, 0, lanes);
  const ptrdiff_t to = std::clamp<ptrdiff_t>(end - q, 0, lanes);
  const auto inside =
      hn::AndNot(hn::FirstN(d, static_cast<size_t>(from)), hn::FirstN(d, static_cast<size_t>(to)));
  return hn::MaskedLoad(inside, d, q);
}

// The faults of UTF-8 text without a byte from E0 up (input, whose bytes one place earlier are
// prev1), in bit 7 of each byte at least: a continuation byte must follow a lead C2..DF and
// nothing else, such a lead must be followed by one, and C0 and C1 never stand anywhere (looked
// for in prev1).
template <class D>
HWY_INLINE hn::Vec<D> two_byte_faults(D d, hn::Vec<D> input, hn::Vec<D> prev1) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
  // By bits, in bit 7 of each byte, so that no compare or mask is needed: a continuation byte
  // is 10xxxxxx, a two-byte lead 110xxxxx; adding a byte to itself shifts it left by one. On
  // AVX2 and AVX-512 this is faster than the compares below, on SSE4 slower.
  const auto input1 = hn::Add(input, input);
  const auto prev_1 = hn::Add(prev1, prev1);
  const auto prev_2 = hn::Add(prev_1, prev_1);
  const auto cont = hn::AndNot(input1, input);
  const auto lead = hn::AndNot(prev_2, hn::And(prev1, prev_1));
  // C0 and C1 leave 0 or 1 after taking C0 off, and only they: nonzero below.
  const auto c0_c1 = hn::SaturatedSub(hn::Set(d, 2), hn::Xor(prev1, hn::Set(d, 0xC0)));
  return hn::Or(hn::And(hn::Xor(cont, lead), hn::Set(d, 0x80)), c0_c1);
#else
  // Signed compares: 80..BF lie below C0; C2..DF, moved by BE, become 80..9D, below 9E.
  const hn::RebindToSigned<D> di;
  const auto cont = hn::Lt(hn::BitCast(di, input), hn::Set(di, static_cast<int8_t>(0xC0)));
  const auto after_lead = hn::Lt(hn::BitCast(di, hn::Add(prev1, hn::Set(d, 0xBE))),
                                 hn::Set(di, static_cast<int8_t>(0x9E)));
  const auto c0_c1 = hn::Eq(hn::And(prev1, hn::Set(d, 0xFE)), hn::Set(d, 0xC0));
  // The two masks are told apart as vectors: GCC 12 compiles a mask Xor at SVE_256 into an
  // instruction that drops the lanes where only the second mask is set.
  const auto mismatch = hn::Xor(hn::VecFromMask(di, cont), hn::VecFromMask(di, after_lead));
  return hn::Or(hn::BitCast(d, mismatch), hn::VecFromMask(d, c0_c1));
#endif
}

// Calls take(block, k) for the 16-byte blocks of slots in order, block k as a vector of 16 lanes.
// A vector of a width known when compiling is split in the register; a scalable one has as many
// blocks as its lanes at run time, taken from a copy.
template <class D8, class Take>
HWY_INLINE void for_each_block(D8 d8, hn::Vec<D8> slots, Take take) {
#if HWY_HAVE_SCALABLE
  const hn::FixedTag<uint8_t, 16> d16;
  alignas(64) uint8_t copy[hn::MaxLanes(D8())];
  hn::Store(slots, d8, copy);
  for (size_t k = 0; k < hn::Lanes(d8) / 16; ++k) take(hn::Load(d16, copy + 16 * k), k);
#else
  (void)d8;
  if constexpr (hn::MaxLanes(D8()) <= 16) {
    take(slots, size_t{0});
  } else {
    const hn::Half<D8> half;
    constexpr size_t half_blocks = hn::MaxLanes(D8()) / 32;
    for_each_block(half, hn::LowerHalf(half, slots), take);
    for_each_block(half, hn::UpperHalf(half, slots),
                   [&take](auto block, size_t k) { take(block, k + half_blocks); });
  }
#endif
}

#endif  // HWY_TARGET != HWY_SCALAR

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
