// The kept bytes of a vector written out packed together, by the compress of bytes where the
// target has one and by table shuffles elsewhere: what the vector decoders of UTF-8 write.
// Included once per target (Highway's -inl.h convention).

#if defined(MARLET_KERNELS_PACK_KEPT_BYTES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef MARLET_KERNELS_PACK_KEPT_BYTES_INL_H_
#undef MARLET_KERNELS_PACK_KEPT_BYTES_INL_H_
#else
#define MARLET_KERNELS_PACK_KEPT_BYTES_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>

#include "target_ops-inl.h"
#include "utf8_to_latin_pack_tables.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

using D = byte_tag;
using V = hn::Vec<D>;

// Every lane of a vector, as mask bits.
HWY_INLINE uint64_t all_lanes(D d) {
  static_assert(max_byte_lanes <= 64);
  return hn::Lanes(d) == 64 ? ~uint64_t{0} : (uint64_t{1} << hn::Lanes(d)) - 1;
}

// Writes the bytes of decoded marked in keep (ASCII bytes and second bytes; the leads are left
// out) to out, and up to a vector's width in all; returns the count of the kept.
HWY_INLINE size_t pack_vector(D d, V decoded, hn::Mask<D> keep_mask, uint64_t keep, uint8_t *out) {
  if constexpr (compresses_bytes) {
    // Compressed in the register and stored whole, which is faster than the compressing store:
    // the output never outruns the input, so a whole vector's store stays inside the buffer.
    hn::StoreU(hn::Compress(decoded, keep_mask), d, out);
    return static_cast<size_t>(__builtin_popcountll(keep));
  }
  const size_t n = hn::Lanes(d);
  // Text of two-byte characters only keeps every other byte: a plain narrowing does it.
  constexpr uint64_t odd = 0xAAAAAAAAAAAAAAAAu;
  const uint64_t lanes = all_lanes(d);
  if (keep == (odd & lanes) || keep == (~odd & lanes)) {
    const hn::Repartition<uint16_t, D> dw;
    const hn::RebindToSigned<decltype(dw)> dsw;
    const hn::Rebind<uint8_t, decltype(dw)> dn;
    const auto words = hn::BitCast(dw, decoded);
    const auto kept =
        keep == (odd & lanes) ? hn::ShiftRight<8>(words) : hn::And(words, hn::Set(dw, 0xFF));
    // Each kept byte is a word of at most 0xFF: narrowing with saturation keeps it.
    hn::StoreU(hn::DemoteTo(dn, hn::BitCast(dsw, kept)), dn, out);
    return n / 2;
  }
  // Otherwise 8 bytes at a time, by a shuffle from a table.
  const hn::FixedTag<uint8_t, 8> d8;
  alignas(64) uint8_t bytes[hn::MaxLanes(D())];
  hn::Store(decoded, d, bytes);
  uint8_t *at = out;
  for (size_t group = 0; group < n / 8; ++group) {
    const unsigned k = static_cast<unsigned>(keep >> (8 * group)) & 0xFF;
    const auto shuffle = hn::LoadU(d8, utf8_to_latin_pack::tables.shuffle[k]);
    hn::StoreU(hn::TableLookupBytes(hn::Load(d8, bytes + 8 * group), shuffle), d8, at);
    at += utf8_to_latin_pack::tables.count[k];
  }
  return static_cast<size_t>(at - out);
}

#endif  // HWY_TARGET != HWY_SCALAR

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
