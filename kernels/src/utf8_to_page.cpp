// UTF-8 to a single-byte page, compiled for every target, and the dispatch to the best of them:
// runs of ASCII and of characters up to U+00FF that are their own byte in the page a vector at a
// time, every other character through the page's table, one at a time.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "utf8_to_page.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>
#include <cstring>

#include <marlet_kernels/kernels.h>

#include "pack_kept_bytes-inl.h"
#include "target_ops-inl.h"
#include "utf8_to_latin_runs.h"
#include "utf8_to_page_steps.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

// Where the vector decoder stands: the next input and output positions, and whether the byte
// before in + i is a lead whose second byte is in[i].
struct PagePosition {
  size_t i, w;
  uint64_t after_lead;
};

// kept_entries holds the page's bitmap of the characters 80 to FF that are their own byte and
// kept_bits the bit of a byte within its entry, for two byte lookups per vector (the entry from
// bits 3 to 6, the bit from bits 0 to 2); passed as vectors, which no struct may hold on SVE.
//
// Takes the vector v at in + at.i: ASCII, and two-byte characters whose lead is C2 or C3 (up to
// U+00FF) and, when some such character is not its own byte in the page (look_up), whose value
// is. Moves on by the whole vector when it is all such, even past a lead in its last byte;
// otherwise to the end of the run, and returns false.
template <bool look_up>
HWY_INLINE bool take_page_vector(D d, const uint8_t *in, V v, V kept_entries, V kept_bits,
                                 uint8_t *out, PagePosition &at) {
  const hn::RebindToSigned<D> di;
  const size_t n = hn::Lanes(d);
  const auto vi = hn::BitCast(di, v);
  // Signed compares: 80..BF lie below C0; C2 and C3, moved by BE, become 80 and 81, below 82.
  const auto cont_mask = hn::RebindMask(d, hn::Lt(vi, hn::Set(di, static_cast<int8_t>(0xC0))));
  const auto lead_mask = hn::RebindMask(d, hn::Lt(hn::BitCast(di, hn::Add(v, hn::Set(d, 0xBE))),
                                                  hn::Set(di, static_cast<int8_t>(0x82))));
  const auto non_ascii = hn::RebindMask(d, hn::Lt(vi, hn::Zero(di)));
  two_byte_block block;
  block.cont = mask_bits(d, cont_mask);
  block.lead = mask_bits(d, lead_mask);
  block.other = mask_bits(d, non_ascii) & ~block.cont & ~block.lead;
  block.after_lead = at.after_lead;
  block.lanes = all_lanes(d);
  V before;
  if (at.i != 0) {
    before = hn::LoadU(d, in + at.i - 1);
  } else {
    alignas(64) uint8_t shifted[hn::MaxLanes(D())] = {};
    std::memcpy(shifted + 1, in, n - 1);
    before = hn::Load(d, shifted);
  }
  const V lead_low = hn::And(hn::ShiftLeft<6>(before), hn::Set(d, 0xC0));
  const V decoded = hn::IfThenElse(cont_mask, hn::Or(hn::And(v, hn::Set(d, 0x3F)), lead_low), v);
  if constexpr (look_up) {
    // A second byte whose character is not its own byte ends the run before its lead, as a
    // misplaced one would.
    const V entry =
        hn::TableLookupBytes(kept_entries, hn::And(hn::ShiftRight<3>(decoded), hn::Set(d, 15)));
    const V bit = hn::TableLookupBytes(kept_bits, hn::And(decoded, hn::Set(d, 7)));
    block.other |= mask_bits(d, hn::AndNot(hn::Eq(hn::And(entry, bit), bit), cont_mask));
  }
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

HWY_INLINE bool all_ascii(V v) {
  const hn::RebindToSigned<D> di;
  return hn::AllFalse(di, hn::Lt(hn::BitCast(di, v), hn::Zero(di)));
}

// Takes vectors from in[i] on while they are runs, and stops at a character boundary: the start
// of a character the vectors do not take, or the last vector's lead when it ends on one.
template <bool look_up>
HWY_INLINE void take_page_runs(const uint8_t *in, size_t length, V kept_entries, V kept_bits,
                               uint8_t *out, size_t &i, size_t &w) {
  const D d;
  const size_t n = hn::Lanes(d);
  PagePosition at{i, w, 0};
  bool run = true;
  while (run && length - at.i >= 2 * n) {
    const V a = hn::LoadU(d, in + at.i);
    const V b = hn::LoadU(d, in + at.i + n);
    if (at.after_lead == 0 && all_ascii(hn::Or(a, b))) {
      hn::StoreU(a, d, out + at.w);
      hn::StoreU(b, d, out + at.w + n);
      at.i += 2 * n;
      at.w += 2 * n;
      continue;
    }
    run = take_page_vector<look_up>(d, in, a, kept_entries, kept_bits, out, at) &&
          take_page_vector<look_up>(d, in, b, kept_entries, kept_bits, out, at);
  }
  if (run && length - at.i >= n)
    take_page_vector<look_up>(d, in, hn::LoadU(d, in + at.i), kept_entries, kept_bits, out, at);
  i = at.i - at.after_lead;
  w = at.w;
}

template <bool look_up>
HWY_INLINE PageRun utf8_to_page_in_runs(const uint8_t *in, size_t length,
                                        const Utf8ToPageTable &table, uint8_t *out) {
  const D d;
  const size_t n = hn::Lanes(d);
  alignas(16) static constexpr uint8_t bit_values[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                         1, 2, 4, 8, 16, 32, 64, 128};
  const V kept_entries = hn::LoadDup128(d, table.keeps_value + 16);
  const V kept_bits = hn::LoadDup128(d, bit_values);
  size_t i = 0, w = 0;
  // How far past a character the vectors stopped at the plain steps go on before the vectors
  // are tried again: 0 while the vectors get somewhere, so that a rare character from the table
  // costs one step; longer each time they take next to nothing, so that text mostly from the
  // table pays for a vector attempt only now and then.
  size_t stretch = 0;
  constexpr size_t longest_stretch = 4096;
  constexpr size_t little_headway = 8;
  for (;;) {
    if (length - i >= n) {
      const size_t start = i;
      take_page_runs<look_up>(in, length, kept_entries, kept_bits, out, i, w);
      stretch = i - start >= little_headway ? 0 : std::min(longest_stretch, 2 * stretch + n);
    }
    // Near the end the plain steps finish the text.
    const size_t stop = length - i < 2 * n ? length : std::min(length, i + 1 + stretch);
    if (!utf8_to_page_steps(in, length, stop, table, out, i, w) || i == length) return {i, w};
  }
}

PageRun utf8_to_page_target(const uint8_t *in, size_t length, const Utf8ToPageTable &table,
                            uint8_t *out) {
  // ISO-8859-1 writes every character up to U+00FF as its own byte: no lookup at all.
  bool all_kept = true;
  for (int k = 16; k < 32; ++k) all_kept = all_kept && table.keeps_value[k] == 0xFF;
  return all_kept ? utf8_to_page_in_runs<false>(in, length, table, out)
                  : utf8_to_page_in_runs<true>(in, length, table, out);
}

#else

// One lane a vector gains nothing over the plain steps.
PageRun utf8_to_page_target(const uint8_t *in, size_t length, const Utf8ToPageTable &table,
                            uint8_t *out) {
  return utf8_to_page_plain(in, length, table, out);
}

#endif

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(utf8_to_page_target);

PageRun utf8_to_page(const uint8_t *in, size_t length, const Utf8ToPageTable &table, uint8_t *out) {
  if (length < short_text_bytes) return utf8_to_page_plain(in, length, table, out);
  return HWY_DYNAMIC_DISPATCH(utf8_to_page_target)(in, length, table, out);
}

}  // namespace marlet_kernels
#endif
