// The step that the vector decoders of two-byte UTF-8 share: a vector of ASCII and two-byte
// characters taken whole, or the run before the first byte that belongs to neither. Always
// inlined into each caller's loop, where the compiler places it with the loop's own code.
// Included once per target (Highway's -inl.h convention).

#if defined(MARLET_KERNELS_TWO_BYTE_VECTOR_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef MARLET_KERNELS_TWO_BYTE_VECTOR_INL_H_
#undef MARLET_KERNELS_TWO_BYTE_VECTOR_INL_H_
#else
#define MARLET_KERNELS_TWO_BYTE_VECTOR_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pack_kept_bytes-inl.h"
#include "target_ops-inl.h"
#include "utf8_to_latin_runs.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

// Where a vector decoder stands: the next input and output positions, and whether the byte
// before in + i is a lead whose second byte is in[i].
struct RunPosition {
  size_t i, w;
  uint64_t after_lead;
};

// Takes the vector v at in + at.i: ASCII, and the two-byte characters that Letters takes. Its
// leads, moved by BE, lie below Letters::lead_end in a signed compare (C2..DF below 9E, C2 and C3
// below 82); where Letters::refuses_some, Letters::refused(d, decoded, cont_mask, tables...)
// marks the second bytes of those it takes no further, which end the run before their lead as a
// misplaced second byte would. A whole vector that is a run moves on by the whole vector, even
// when its last byte is a lead, so that where the next one starts never waits for this one's
// masks. Returns false, at the end of the run, if the vector is not one.
template <class Letters, class... Tables>
HWY_INLINE bool take_two_byte_vector(D d, const uint8_t *in, V v, uint8_t *out, RunPosition &at,
                                     Tables... tables) {
  const hn::RebindToSigned<D> di;
  const size_t n = hn::Lanes(d);
  const auto vi = hn::BitCast(di, v);
  // Signed compares: 80..BF lie below C0, and the leads moved by BE below lead_end.
  const auto cont_mask = hn::RebindMask(d, hn::Lt(vi, hn::Set(di, static_cast<int8_t>(0xC0))));
  const auto lead_mask = hn::RebindMask(
      d, hn::Lt(hn::BitCast(di, hn::Add(v, hn::Set(d, 0xBE))), hn::Set(di, Letters::lead_end)));
  const auto non_ascii = hn::RebindMask(d, hn::Lt(vi, hn::Zero(di)));
  TwoByteBlock block;
  block.cont = mask_bits(d, cont_mask);
  block.lead = mask_bits(d, lead_mask);
  block.other = mask_bits(d, non_ascii) & ~block.cont & ~block.lead;
  block.after_lead = at.after_lead;
  block.lanes = all_lanes(d);
  // Each byte's predecessor: read again one byte earlier, except at the very start of the
  // text, where the first byte has none (and is no second byte that a run could take).
  V before;
  if (at.i != 0) {
    before = hn::LoadU(d, in + at.i - 1);
  } else {
    alignas(64) uint8_t shifted[hn::MaxLanes(D())] = {};
    std::memcpy(shifted + 1, in, n - 1);
    before = hn::Load(d, shifted);
  }
  // A second byte gives its six low bits and its lead's two lowest above them.
  const V lead_low = hn::And(hn::ShiftLeft<6>(before), hn::Set(d, 0xC0));
  const V decoded = hn::IfThenElse(cont_mask, hn::Or(hn::And(v, hn::Set(d, 0x3F)), lead_low), v);
  if constexpr (Letters::refuses_some) {
    block.other |= Letters::refused(d, decoded, cont_mask, tables...);
  }
  // Output never outruns input, so the bytes written stay below out + i + n.
  const uint64_t faults = block.faults();
  if (faults == 0) {
    at.w += pack_vector(d, decoded, hn::Not(lead_mask), ~block.lead & block.lanes, out + at.w);
    at.after_lead = block.lead_at_end(static_cast<unsigned>(n));
    at.i += n;
    return true;
  }
  const long run = block.run_before(faults);
  if (run > 0) {
    const uint64_t in_run = (uint64_t{1} << run) - 1;  // run < n <= 64
    at.w += pack_vector(d, decoded, hn::AndNot(lead_mask, hn::FirstN(d, static_cast<size_t>(run))),
                        ~block.lead & in_run, out + at.w);
  }
  at.i = static_cast<size_t>(static_cast<long>(at.i) + run);
  at.after_lead = 0;
  return false;
}

// Whether v is all ASCII.
HWY_INLINE bool all_ascii(V v) {
  const hn::RebindToSigned<D> di;
  return hn::AllFalse(di, hn::Lt(hn::BitCast(di, v), hn::Zero(di)));
}

#endif  // HWY_TARGET != HWY_SCALAR

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
