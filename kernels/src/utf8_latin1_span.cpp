// How far a text stays in the form that utftolatin converts byte for byte and without loss,
// compiled for every target, and the dispatch to the best of them: a vector of bytes at a time,
// its leads and continuation bytes as mask bits, a lead in a vector's last byte carried into the
// next.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "utf8_latin1_span.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <marlet_kernels/kernels.h>

#include "target_ops-inl.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

using D = byte_tag;
using V = hn::Vec<D>;

// Where the form breaks in v, as mask bits: a continuation byte where none is expected, a missing
// one, a zero byte, and every high byte that is neither C2, C3 nor a continuation. after_lead is
// 1 when the byte before v is a lead whose continuation is v's first byte; on return, whether v's
// last byte is one. expected: where v must hold continuation bytes.
HWY_INLINE uint64_t faults_of(D d, V v, uint64_t lanes, uint64_t &after_lead, uint64_t &expected) {
  const hn::RebindToSigned<D> di;
  const auto vi = hn::BitCast(di, v);
  // Signed: 80..BF lie below C0, and every high byte below zero.
  const uint64_t cont =
      mask_bits(d, hn::RebindMask(d, hn::Lt(vi, hn::Set(di, static_cast<int8_t>(0xC0)))));
  const uint64_t lead = mask_bits(d, hn::Eq(hn::And(v, hn::Set(d, 0xFE)), hn::Set(d, 0xC2)));
  const uint64_t high = mask_bits(d, hn::RebindMask(d, hn::Lt(vi, hn::Zero(di))));
  const uint64_t zero = mask_bits(d, hn::Eq(v, hn::Zero(d)));
  expected = (lead << 1 | after_lead) & lanes;
  after_lead = (lead >> (hn::Lanes(d) - 1)) & 1;
  return (cont ^ expected) | (high & ~cont & ~lead) | zero;
}

size_t utf8_latin1_span_target(const uint8_t *in, size_t length) {
  const D d;
  const hn::RebindToSigned<D> di;
  const size_t n = hn::Lanes(d);
  const uint64_t lanes = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
  uint64_t after_lead = 0;
  size_t i = 0;
  while (length - i >= n) {
    // Two vectors of bytes 01..7F, the common case of most text, by one test: signed, they are
    // exactly the bytes above zero.
    if (after_lead == 0 && length - i >= 2 * n) {
      const auto low =
          hn::Min(hn::BitCast(di, hn::LoadU(d, in + i)), hn::BitCast(di, hn::LoadU(d, in + i + n)));
      if (hn::AllFalse(di, hn::Lt(low, hn::Set(di, 1)))) {
        i += 2 * n;
        continue;
      }
    }
    uint64_t expected;
    const uint64_t faults = faults_of(d, hn::LoadU(d, in + i), lanes, after_lead, expected);
    if (faults != 0) {
      // The span ends at the first fault, or before the lead whose continuation is missing there
      // (which may be the byte before this vector).
      const auto first = static_cast<unsigned>(__builtin_ctzll(faults));
      return i + first - ((expected >> first) & 1);
    }
    i += n;
  }
  // A lead in the last vector's last byte is the plain loop's, with the bytes left.
  const size_t from = i - after_lead;
  return from + utf8_latin1_span_plain(in + from, length - from);
}

#else

// One lane a vector gains nothing over the plain loop.
size_t utf8_latin1_span_target(const uint8_t *in, size_t length) {
  return utf8_latin1_span_plain(in, length);
}

#endif

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(utf8_latin1_span_target);

size_t utf8_latin1_span(const uint8_t *in, size_t length) {
  if (length < short_text_bytes) return utf8_latin1_span_plain(in, length);
  return HWY_DYNAMIC_DISPATCH(utf8_latin1_span_target)(in, length);
}

}  // namespace marlet_kernels
#endif
