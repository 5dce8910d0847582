// utftolatin's kernel, compiled for every target, and the dispatch to the best of them: runs of
// ASCII and of two-byte characters a vector at a time, everything else by the state machine.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "utf8_to_latin.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <cstring>

#include <marlet_common/utf8_bytes.h>
#include <marlet_kernels/kernels.h>

#include "pack_kept_bytes-inl.h"
#include "target_ops-inl.h"
#include "utf8_to_latin_runs.h"
#include "utf8_to_latin_state_machine.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

// Where the run decoder stands: the next input and output positions, and whether the byte
// before in + i is a lead whose second byte is in[i].
struct position {
  size_t i, w;
  uint64_t after_lead;
};

// Takes the vector v at in + at.i. A whole vector that is a run moves on by the whole vector,
// even when its last byte is a lead, so that where the next one starts never waits for this
// one's masks. Returns false, at the end of the run, if the vector is not one.
HWY_INLINE bool take_vector(D d, const uint8_t *in, V v, uint8_t *out, position &at) {
  const hn::RebindToSigned<D> di;
  const size_t n = hn::Lanes(d);
  const auto vi = hn::BitCast(di, v);
  // Signed compares: 80..BF lie below C0; C2..DF, moved by BE, become 80..9D, below 9E.
  const auto cont_mask = hn::RebindMask(d, hn::Lt(vi, hn::Set(di, static_cast<int8_t>(0xC0))));
  const auto lead_mask = hn::RebindMask(d, hn::Lt(hn::BitCast(di, hn::Add(v, hn::Set(d, 0xBE))),
                                                  hn::Set(di, static_cast<int8_t>(0x9E))));
  const auto non_ascii = hn::RebindMask(d, hn::Lt(vi, hn::Zero(di)));
  two_byte_block block;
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

HWY_INLINE bool ascii(V v) {
  const hn::RebindToSigned<D> di;
  return hn::AllFalse(di, hn::Lt(hn::BitCast(di, v), hn::Zero(di)));
}

size_t decode_runs(const uint8_t *in, size_t length, size_t start, uint8_t *out, size_t *written) {
  const D d;
  const size_t n = hn::Lanes(d);
  position at{start, *written, 0};
  // Two vectors at a time: copied when they are ASCII, else taken one by one without further
  // tests, which text with an accent every few words would mispredict.
  while (length - at.i >= 2 * n) {
    const V a = hn::LoadU(d, in + at.i);
    const V b = hn::LoadU(d, in + at.i + n);
    if (at.after_lead == 0 && ascii(hn::Or(a, b))) {
      hn::StoreU(a, d, out + at.w);
      hn::StoreU(b, d, out + at.w + n);
      // Moving on by a little less the first time aligns the output for the stores that
      // follow: stores that straddle cache lines would halve the speed of a copy.
      const size_t step = 2 * n - (reinterpret_cast<uintptr_t>(out + at.w) & (n - 1));
      at.i += step;
      at.w += step;
      // The text has turned to ASCII: four vectors at a time while it lasts.
      while (length - at.i >= 4 * n) {
        const uint8_t *p = in + at.i;
        const V c = hn::LoadU(d, p), e = hn::LoadU(d, p + n), f = hn::LoadU(d, p + 2 * n),
                g = hn::LoadU(d, p + 3 * n);
        if (!ascii(hn::Or(hn::Or(c, e), hn::Or(f, g)))) break;
        uint8_t *o = out + at.w;
        hn::StoreU(c, d, o);
        hn::StoreU(e, d, o + n);
        hn::StoreU(f, d, o + 2 * n);
        hn::StoreU(g, d, o + 3 * n);
        at.i += 4 * n;
        at.w += 4 * n;
      }
      continue;
    }
    if (!take_vector(d, in, a, out, at) || !take_vector(d, in, b, out, at)) {
      return *written = at.w, at.i;
    }
  }
  if (length - at.i >= n && !take_vector(d, in, hn::LoadU(d, in + at.i), out, at)) {
    return *written = at.w, at.i;
  }
  // A lead left waiting is the state machine's, in lead position.
  *written = at.w;
  return at.i - at.after_lead;
}

size_t utf8_to_latin_target(const uint8_t *in, size_t length, uint8_t *out) {
  // A lambda, whose type names the decoder, so that it inlines into the driver.
  const auto runs = [](const uint8_t *text, size_t size, size_t start, uint8_t *to,
                       size_t *written) { return decode_runs(text, size, start, to, written); };
  return utf8_to_latin_in_runs(in, length, out, runs, hn::Lanes(D()));
}

#else

// One lane a vector gains nothing over the state machine.
size_t utf8_to_latin_target(const uint8_t *in, size_t length, uint8_t *out) {
  return utf8_to_latin_plain(in, length, out);
}

#endif

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(utf8_to_latin_target);

size_t utf8_to_latin(const uint8_t *in, size_t length, uint8_t *out) {
  if (length < short_text_bytes) {
    // ASCII and complete two-byte sequences in a plain loop, the rest by the state machine from
    // where the loop stopped, in lead position: both give one byte, the low 8 bits of the value,
    // for each of those.
    size_t i = 0, written = 0;
    while (i < length) {
      const unsigned lead = in[i];
      if (lead < 0x80) {
        out[written++] = static_cast<uint8_t>(lead);
        ++i;
      } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < length &&
                 marlet_utf8::is_continuation(in[i + 1])) {
        out[written++] = static_cast<uint8_t>(lead << 6 | (in[i + 1] & 0x3Fu));
        i += 2;
      } else {
        break;
      }
    }
    if (i == length) return written;
    return utf8_to_latin_state_machine(in, length, i, length, out, &written) == copy_whole_input
               ? copy_whole_input
               : written;
  }
  return HWY_DYNAMIC_DISPATCH(utf8_to_latin_target)(in, length, out);
}

}  // namespace marlet_kernels
#endif
