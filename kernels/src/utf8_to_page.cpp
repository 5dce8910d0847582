// UTF-8 to a single-byte page, compiled for every target, and the dispatch to the best of them:
// runs of ASCII and of characters up to U+00FF that are their own byte in the page a vector at a
// time, every other character through the page's table, one at a time.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "utf8_to_page.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>

#include <marlet_kernels/kernels.h>

#include "target_ops-inl.h"
#include "two_byte_vector-inl.h"
#include "utf8_to_page_steps.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

// A run takes the two-byte characters up to U+00FF, leads C2 and C3, and when look_up, of those
// only the ones that are their own byte in the page. kept_entries holds the page's bitmap of the
// characters 80 to FF that are their own byte and kept_bits the bit of a byte within its entry,
// for two byte lookups per vector (the entry from bits 3 to 6, the bit from bits 0 to 2); passed
// as vectors, which no struct may hold on SVE.
template <bool look_up>
struct OwnByteLetters {
  static constexpr int8_t lead_end = static_cast<int8_t>(0x82);
  static constexpr bool refuses_some = look_up;
  HWY_INLINE static uint64_t refused(D d, V decoded, hn::Mask<D> cont_mask, V kept_entries,
                                     V kept_bits) {
    const V entry =
        hn::TableLookupBytes(kept_entries, hn::And(hn::ShiftRight<3>(decoded), hn::Set(d, 15)));
    const V bit = hn::TableLookupBytes(kept_bits, hn::And(decoded, hn::Set(d, 7)));
    return mask_bits(d, hn::AndNot(hn::Eq(hn::And(entry, bit), bit), cont_mask));
  }
};

// Takes vectors from in[i] on while they are runs, and stops at a character boundary: the start
// of a character the vectors do not take, or the last vector's lead when it ends on one.
template <bool look_up>
HWY_INLINE void take_page_runs(const uint8_t *in, size_t length, V kept_entries, V kept_bits,
                               uint8_t *out, size_t &i, size_t &w) {
  const D d;
  const size_t n = hn::Lanes(d);
  RunPosition at{i, w, 0};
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
    run =
        take_two_byte_vector<OwnByteLetters<look_up>>(d, in, a, out, at, kept_entries, kept_bits) &&
        take_two_byte_vector<OwnByteLetters<look_up>>(d, in, b, out, at, kept_entries, kept_bits);
  }
  if (run && length - at.i >= n)
    take_two_byte_vector<OwnByteLetters<look_up>>(d, in, hn::LoadU(d, in + at.i), out, at,
                                                  kept_entries, kept_bits);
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
