// How far a text runs in lines that are ASCII or whose first byte from 80 up begins no UTF-8
// character, compiled for every target, and the dispatch to the best of them: the first high
// byte of each line found for a whole vector of lines at once, and read as UTF-8 only where the
// byte after it could continue it.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "ascii_or_malformed_lines.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <cstring>

#include <marlet_common/utf8_character.h>
#include <marlet_kernels/kernels.h>

#include "target_ops-inl.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

size_t ascii_or_malformed_lines_span_target(const uint8_t *in, size_t length) {
  const ByteTag d;
  const hn::RebindToSigned<ByteTag> di;
  const size_t n = hn::Lanes(d);
  const uint64_t lanes = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
  const uint64_t top_lane = uint64_t{1} << (n - 1);
  size_t line = 0;  // where the last line begun before the vector starts
  // Each line looks for its first high byte with a one added at its start, carried through the
  // bytes that are neither high nor a line feed up to the first that is: carry is that one
  // when it comes from the vector before (the text starts a line).
  uint64_t carry = 1;
  alignas(64) uint8_t last[max_byte_lanes];
  for (size_t i = 0; i < length; i += n) {
    const size_t here = length - i < n ? length - i : n;
    hn::Vec<ByteTag> c;
    if (here == n) {
      c = hn::LoadU(d, in + i);
    } else {
      // The text's end from a copy, the lanes past it zero: nothing is read past the end.
      std::memset(last, 0, sizeof last);
      std::memcpy(last, in + i, here);
      c = hn::Load(d, last);
    }
    const uint64_t inside = here == 64 ? ~uint64_t{0} : (uint64_t{1} << here) - 1;
    const uint64_t high = mask_bits(di, hn::Lt(hn::BitCast(di, c), hn::Zero(di)));
    const uint64_t feeds = mask_bits(d, hn::Eq(c, hn::Set(d, '\n')));
    const uint64_t zeros = mask_bits(d, hn::Eq(c, hn::Zero(d))) & inside;
    const uint64_t continuations =
        mask_bits(d, hn::Eq(hn::And(c, hn::Set(d, 0xC0)), hn::Set(d, 0x80)));
    const uint64_t open = ~(high | feeds) & lanes;
    const uint64_t starts = ((feeds << 1) & lanes) | carry;
    uint64_t reached;
    uint64_t carried;
    if (n == 64) {
      carried = __builtin_add_overflow(open, starts, &reached) ? 1 : 0;
    } else {
      reached = open + starts;
      carried = (reached >> n) & 1;
      reached &= lanes;
    }
    // A first high byte that is itself a continuation byte, or that the next byte does not
    // continue, begins no character; the others are read. The top lane's next byte is in the
    // next vector.
    uint64_t unknown = reached & high & ~continuations & ((continuations >> 1) | top_lane);
    uint64_t stops = zeros;
    for (; unknown != 0; unknown &= unknown - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctzll(unknown));
      if (marlet_utf8::read_character(in + at, length - at).well_formed) {
        stops |= unknown & (~unknown + 1);
        break;
      }
    }
    if (stops != 0) {
      const uint64_t feeds_before = feeds & ((stops & (~stops + 1)) - 1);
      return feeds_before != 0 ? i + 64 - static_cast<size_t>(__builtin_clzll(feeds_before)) : line;
    }
    if (feeds != 0) line = i + 64 - static_cast<size_t>(__builtin_clzll(feeds));
    carry = carried | (feeds & top_lane ? 1 : 0);
  }
  return length;
}

#else

// One lane a vector gains nothing over the plain loop.
size_t ascii_or_malformed_lines_span_target(const uint8_t *in, size_t length) {
  return ascii_or_malformed_lines_span_plain(in, length);
}

#endif

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(ascii_or_malformed_lines_span_target);

size_t ascii_or_malformed_lines_span(const uint8_t *in, size_t length) {
  if (length < short_text_bytes) return ascii_or_malformed_lines_span_plain(in, length);
  return HWY_DYNAMIC_DISPATCH(ascii_or_malformed_lines_span_target)(in, length);
}

}  // namespace marlet_kernels
#endif
