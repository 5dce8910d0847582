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

// The bits of the bytes of the text at p, bit i for byte i, from as many vectors as a word holds:
// those from 80 up, the line feeds, the zero bytes and the continuation bytes.
struct ByteKinds {
  uint64_t high, feeds, zeros, continuations;
};

HWY_INLINE ByteKinds byte_kinds(const uint8_t *p, size_t vectors) {
  const ByteTag d;
  const hn::RebindToSigned<ByteTag> di;
  const size_t n = hn::Lanes(d);
  ByteKinds kinds{0, 0, 0, 0};
  for (size_t k = 0; k < vectors; ++k) {
    const auto c = hn::LoadU(d, p + k * n);
    const size_t shift = k * n;
    kinds.high |= mask_bits(di, hn::Lt(hn::BitCast(di, c), hn::Zero(di))) << shift;
    kinds.feeds |= mask_bits(d, hn::Eq(c, hn::Set(d, '\n'))) << shift;
    kinds.zeros |= mask_bits(d, hn::Eq(c, hn::Zero(d))) << shift;
    kinds.continuations |= mask_bits(d, hn::Eq(hn::And(c, hn::Set(d, 0xC0)), hn::Set(d, 0x80)))
                           << shift;
  }
  return kinds;
}

size_t ascii_or_malformed_lines_span_target(const uint8_t *in, size_t length) {
  // A word of 64 bits at most: one vector of 64 bytes, four of 16.
  const size_t vectors = max_byte_lanes / hn::Lanes(ByteTag());
  const size_t width = vectors * hn::Lanes(ByteTag());
  const uint64_t lanes = width == 64 ? ~uint64_t{0} : (uint64_t{1} << width) - 1;
  const uint64_t top_lane = uint64_t{1} << (width - 1);
  size_t line = 0;  // where the last line begun before the word starts
  // Each line looks for its first high byte with a one added at its start, carried through the
  // bytes that are neither high nor a line feed up to the first that is: carry is that one
  // when it comes from the word before (the text starts a line).
  uint64_t carry = 1;
  alignas(64) uint8_t last[2 * max_byte_lanes];
  for (size_t i = 0; i < length; i += width) {
    const size_t here = length - i < width ? length - i : width;
    const uint8_t *p = in + i;
    if (here < width) {
      // The text's end from a copy, the bytes past it zero: nothing is read past the end.
      std::memset(last, 0, sizeof last);
      std::memcpy(last, in + i, here);
      p = last;
    }
    const uint64_t inside = here == 64 ? ~uint64_t{0} : (uint64_t{1} << here) - 1;
    const ByteKinds kinds = byte_kinds(p, vectors);
    const uint64_t zeros = kinds.zeros & inside;
    const uint64_t open = ~(kinds.high | kinds.feeds) & lanes;
    const uint64_t starts = ((kinds.feeds << 1) & lanes) | carry;
    uint64_t reached;
    uint64_t carried;
    if (width == 64) {
      carried = __builtin_add_overflow(open, starts, &reached) ? 1 : 0;
    } else {
      reached = open + starts;
      carried = (reached >> width) & 1;
      reached &= lanes;
    }
    // A first high byte that is itself a continuation byte, or that the next byte does not
    // continue, begins no character; the others are read. The top lane's next byte is in the
    // next word.
    uint64_t unknown =
        reached & kinds.high & ~kinds.continuations & ((kinds.continuations >> 1) | top_lane);
    uint64_t stops = zeros;
    for (; unknown != 0; unknown &= unknown - 1) {
      const size_t at = i + static_cast<size_t>(__builtin_ctzll(unknown));
      if (marlet_utf8::read_character(in + at, length - at).well_formed) {
        stops |= unknown & (~unknown + 1);
        break;
      }
    }
    if (stops != 0) {
      const uint64_t feeds_before = kinds.feeds & ((stops & (~stops + 1)) - 1);
      return feeds_before != 0 ? i + 64 - static_cast<size_t>(__builtin_clzll(feeds_before)) : line;
    }
    if (kinds.feeds != 0) line = i + 64 - static_cast<size_t>(__builtin_clzll(kinds.feeds));
    carry = carried | (kinds.feeds & top_lane ? 1 : 0);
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
