// IsValidUTF8's kernels, compiled for every target, and the dispatch to the best of them: two
// vectors at a time by nibble lookups (see utf8_validation_tables.h), ASCII faster still, and text
// without a byte from E0 up by a shorter test.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "utf8_validation.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <algorithm>
#include <cstring>

#include <marlet_kernels/kernels.h>

#include "mask_bits-inl.h"
#include "reads_past_end.h"
#include "utf8_validation_tables.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

namespace tables = marlet_kernels::utf8_validation;

using D = hn::ScalableTag<uint8_t>;
using V = hn::Vec<D>;

// Room for a block of two vectors with the three bytes before it, in a copy padded with zeros.
constexpr size_t copy_bytes = 3 * hn::MaxLanes(D());

// Reads a vector where the bytes around the block are all readable.
struct plain_loader {
  HWY_INLINE V operator()(D d, const uint8_t *q) const { return hn::LoadU(d, q); }
};

struct checker {
  D d;
  hn::ScalableTag<int8_t> di;
  V faults, open;  // open: nonzero where the last vector left a lead open
  V first_high, first_low, second_high;

  HWY_INLINE checker()
      : faults(hn::Zero(d)),
        open(hn::Zero(d)),
        first_high(hn::LoadDup128(d, tables::first_high_table.entry)),
        first_low(hn::LoadDup128(d, tables::first_low_table.entry)),
        second_high(hn::LoadDup128(d, tables::second_high_table.entry)) {}

  HWY_INLINE V end_limits(const tables::end_limits &limits) const {
    return hn::LoadU(d, limits.data() + limits.size() - hn::Lanes(d));
  }

  // The faults of input, whose bytes one, two and three places earlier are prev1 to prev3.
  HWY_INLINE V faults_of(V input, V prev1, V prev2, V prev3) const {
    const V low4 = hn::Set(d, 0x0F);
    const V pair =
        hn::And(hn::And(hn::TableLookupBytes(first_high, hn::And(hn::ShiftRight<4>(prev1), low4)),
                        hn::TableLookupBytes(first_low, hn::And(prev1, low4))),
                hn::TableLookupBytes(second_high, hn::And(hn::ShiftRight<4>(input), low4)));
    // A third byte is due two bytes after E0..FF, a fourth three bytes after F0..FF: taking
    // 60 and 70 off leaves the high bit set exactly there.
    const V third = hn::SaturatedSub(prev2, hn::Set(d, 0x60));
    const V fourth = hn::SaturatedSub(prev3, hn::Set(d, 0x70));
    const V due = hn::And(hn::Or(third, fourth), hn::Set(d, tables::two_continuations));
    return hn::Xor(pair, due);
  }

  // The same for bytes without one from E0 up, after bytes that leave at most a two-byte lead
  // open: a continuation byte must follow a lead C2..DF and nothing else, such a lead must be
  // followed by one, and C0 and C1 never stand anywhere. C0 and C1 are looked for among the bytes
  // before each byte of input, so that one left open by the last vector is seen: the last byte
  // of input is seen in turn by the next vector, or as a lead left open.
  HWY_INLINE V two_byte_faults_of(V input, V prev1) const {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX2
    // By bits, in bit 7 of each byte, so that no compare or mask is needed: a continuation byte
    // is 10xxxxxx, a two-byte lead 110xxxxx; adding a byte to itself shifts it left by one. On
    // AVX2 and AVX-512 this is faster than the compares below, on SSE4 slower.
    const V input1 = hn::Add(input, input);
    const V prev_1 = hn::Add(prev1, prev1);
    const V prev_2 = hn::Add(prev_1, prev_1);
    const V cont = hn::AndNot(input1, input);
    const V lead = hn::AndNot(prev_2, hn::And(prev1, prev_1));
    // C0 and C1 leave 0 or 1 after taking C0 off, and only they: nonzero below.
    const V c0_c1 = hn::SaturatedSub(hn::Set(d, 2), hn::Xor(prev1, hn::Set(d, 0xC0)));
    return hn::Or(hn::And(hn::Xor(cont, lead), hn::Set(d, 0x80)), c0_c1);
#else
    // Signed compares: 80..BF lie below C0; C2..DF, moved by BE, become 80..9D, below 9E.
    const auto cont = hn::Lt(hn::BitCast(di, input), hn::Set(di, static_cast<int8_t>(0xC0)));
    const auto after_lead = hn::Lt(hn::BitCast(di, hn::Add(prev1, hn::Set(d, 0xBE))),
                                   hn::Set(di, static_cast<int8_t>(0x9E)));
    const auto c0_c1 = hn::Eq(hn::And(prev1, hn::Set(d, 0xFE)), hn::Set(d, 0xC0));
    return hn::Or(hn::VecFromMask(d, hn::RebindMask(d, hn::Xor(cont, after_lead))),
                  hn::VecFromMask(d, c0_c1));
#endif
  }

  // Takes the block of two vectors at p, whose three bytes before are readable (zeros before
  // the text); true if it is ASCII. An ASCII block takes the tests below too (they pass it):
  // in French text a test for ASCII alone would be a guess per block, since nearly every block
  // holds an accent but not all.
  // A block taken alone (ascii_first), as the blocks at the text's ends are, tests for ASCII
  // first: there nothing is guessed, and reading a copy one byte off just after writing it
  // stalls. Every vector comes from load.
  template <bool ascii_first = false, class Loader = plain_loader>
  HWY_INLINE bool check(const uint8_t *p, Loader load = {}) {
    const size_t n = hn::Lanes(d);
    const V low = load(d, p);
    const V high = load(d, p + n);
    if (ascii_first && hn::AllFalse(di, hn::Lt(hn::BitCast(di, hn::Or(low, high)), hn::Zero(di)))) {
      // Only a sequence left open by the last block can be broken.
      faults = hn::Or(faults, open);
      open = hn::Zero(d);
      return true;
    }
    const V long_bytes = hn::SaturatedSub(hn::Max(low, high), hn::Set(d, 0xDF));
    const V long_open = hn::SaturatedSub(open, end_limits(tables::two_byte_open));
    if (hn::AllTrue(d, hn::Eq(hn::Or(long_bytes, long_open), hn::Zero(d)))) {
      faults = hn::Or(faults, two_byte_faults_of(low, load(d, p - 1)));
      faults = hn::Or(faults, two_byte_faults_of(high, load(d, p + n - 1)));
    } else {
      faults = hn::Or(faults, faults_of(low, load(d, p - 1), load(d, p - 2), load(d, p - 3)));
      faults = hn::Or(faults,
                      faults_of(high, load(d, p + n - 1), load(d, p + n - 2), load(d, p + n - 3)));
    }
    open = hn::SaturatedSub(high, end_limits(tables::open_at_end));
    return hn::AllFalse(di, hn::Lt(hn::BitCast(di, hn::Or(low, high)), hn::Zero(di)));
  }

  // Takes the block at p of a text that holds the bytes from start (at most three before p) up
  // to end, as if zeros stood around them: before the text a zero is ASCII and breaks nothing;
  // after it, it shows a sequence cut short.
  HWY_INLINE void check_edge(const uint8_t *start, const uint8_t *p, const uint8_t *end) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
    // AVX-512 loads only the lanes a mask keeps, and a lane it leaves out cannot fault: the
    // text's own bytes are read in place, where a copy would be read just after it is written,
    // which stalls.
    check<true>(p, [start, end](D d, const uint8_t *q) {
      const auto lanes = static_cast<ptrdiff_t>(hn::Lanes(d));
      const ptrdiff_t from = std::clamp<ptrdiff_t>(start - q, 0, lanes);
      const ptrdiff_t to = std::clamp<ptrdiff_t>(end - q, 0, lanes);
      const auto in_text = hn::AndNot(hn::FirstN(d, static_cast<size_t>(from)),
                                      hn::FirstN(d, static_cast<size_t>(to)));
      return hn::MaskedLoad(in_text, d, q);
    });
#else
    alignas(64) uint8_t copy[copy_bytes] = {};
    uint8_t *at = copy + hn::Lanes(d);
    if (start >= p) {
      std::memcpy(at + (start - p), start, static_cast<size_t>(end - start));
    } else {
      const size_t before = std::min<size_t>(3, static_cast<size_t>(p - start));
      std::memcpy(at - before, p - before, before + static_cast<size_t>(end - p));
    }
    check<true>(at);
#endif
  }

  // No fault so far. Faults only accumulate, so the first one settles the answer: Latin text
  // handed in to be tested is refused at its first high byte, not after a scan to its end.
  HWY_INLINE bool clean() const {
    return hn::AllTrue(d, hn::Eq(faults, hn::Zero(d)));
  }

  // After the last vector: a sequence still open is cut short.
  HWY_INLINE bool valid() {
    faults = hn::Or(faults, open);
    return clean();
  }
};

// Four vectors that are all ASCII.
HWY_INLINE bool ascii_quad(D d, const uint8_t *p) {
  const size_t n = hn::Lanes(d);
  const V both = hn::Or(hn::Or(hn::LoadU(d, p), hn::LoadU(d, p + n)),
                        hn::Or(hn::LoadU(d, p + 2 * n), hn::LoadU(d, p + 3 * n)));
  const hn::ScalableTag<int8_t> di;
  return hn::AllFalse(di, hn::Lt(hn::BitCast(di, both), hn::Zero(di)));
}

bool utf8_valid_target(const unsigned char *in, size_t length) {
  checker c;
  const size_t block = 2 * hn::Lanes(c.d);
  size_t i = 0;
  if (length >= block) {
    // Nothing before the text: the first block as an edge.
    c.check_edge(in, in, in + block);
    if (!c.clean()) return false;
    i = block;
  }
  unsigned ascii_blocks = 0;  // bit 0 for the last block, bit 1 for the one before
  while (length - i >= block) {
    ascii_blocks = (ascii_blocks << 1 | c.check(in + i)) & 3;
    if (!c.clean()) return false;
    i += block;
    // The text has turned to ASCII: on through it, with fewer tests, while it lasts. Two ASCII
    // blocks in a row are rare in French text, so the test is well guessed in both kinds.
    if (ascii_blocks == 3) {
      while (length - i >= 2 * block && ascii_quad(c.d, in + i)) i += 2 * block;
    }
  }
  c.check_edge(in, in + i, in + length);
  return c.valid();
}

// No byte of v is zero or from 0x80 up.
HWY_INLINE bool plain_ascii(D d, V v) {
  (void)d;
  const hn::ScalableTag<int8_t> di;
  return hn::AllTrue(di, hn::Gt(hn::BitCast(di, v), hn::Zero(di)));
}

// The first of the zero bytes of the vector at p (bit i of zeros for the byte at p + i) that lies
// in the text, or null when there is none.
HWY_INLINE const uint8_t *terminator_in(uint64_t zeros, const uint8_t *p,
                                        const unsigned char *text) {
  if (p < text) {
    const auto before = static_cast<size_t>(text - p);
    zeros = before >= 64 ? 0 : zeros >> before << before;
  }
  return zeros == 0 ? nullptr : p + __builtin_ctzll(zeros);
}

// Reads whole aligned vectors, each only when the one before it held no terminator, so each
// holds a byte of the text or its terminator: none reaches into a page, or a block of memory,
// that the text does not. Bytes before the text and after its terminator in the same vectors
// are ignored; the sanitizers would still report reading them.
MARLET_READS_PAST_END bool utf8_valid_c_string_target(const unsigned char *text) {
#if defined(MARLET_SANITIZED_READS)
  return utf8_valid_in_pieces(text, utf8_valid_target);
#endif
  checker c;
  const D d;
  const size_t n = hn::Lanes(d);
  const size_t block = 2 * n;
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
  // AVX-512, which valgrind cannot run: blocks aligned to their own size, whose two vectors lie
  // in one page and are tested for a zero byte together.
  const size_t alignment = block;
#else
  const size_t alignment = n;
#endif
  // Aligned, so that the first vector holds the text's first byte or the second does.
  const auto *p = reinterpret_cast<const uint8_t *>(reinterpret_cast<uintptr_t>(text) &
                                                    ~static_cast<uintptr_t>(alignment - 1));
  unsigned ascii_blocks = 0;  // as in utf8_valid_target
  for (;;) {
    const V low = hn::Load(d, p);
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
    const V high = hn::Load(d, p + n);
    if (!hn::AllFalse(d, hn::Eq(hn::Min(low, high), hn::Zero(d)))) {
      const uint8_t *end = terminator_in(mask_bits(d, hn::Eq(low, hn::Zero(d))), p, text);
      if (end == nullptr) end = terminator_in(mask_bits(d, hn::Eq(high, hn::Zero(d))), p + n, text);
      if (end != nullptr) {
        c.check_edge(text, p, end);
        return c.valid();
      }
    }
#else
    if (const uint8_t *end = terminator_in(mask_bits(d, hn::Eq(low, hn::Zero(d))), p, text)) {
      c.check_edge(text, p, end);
      return c.valid();
    }
    const V high = hn::Load(d, p + n);
    if (const uint8_t *end = terminator_in(mask_bits(d, hn::Eq(high, hn::Zero(d))), p + n, text)) {
      c.check_edge(text, p, end);
      return c.valid();
    }
#endif
    // The blocks whose three bytes before are not all text are taken as the text's edges.
    if (p < text + 3) {
      c.check_edge(text, p, p + block);
      p += block;
      continue;
    }
    ascii_blocks = (ascii_blocks << 1 | c.check(p)) & 3;
    if (!c.clean()) return false;
    p += block;
    // The text has turned to ASCII: on through it, with fewer tests, while it lasts.
    if (ascii_blocks == 3) {
      while (plain_ascii(d, hn::Load(d, p)) && plain_ascii(d, hn::Load(d, p + n))) p += block;
    }
  }
}

#else

// One lane a vector gains nothing over the plain loop.
bool utf8_valid_target(const unsigned char *in, size_t length) {
  return utf8_valid_plain(in, length);
}

bool utf8_valid_c_string_target(const unsigned char *text) {
  return utf8_valid_c_string_plain(text);
}

#endif

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(utf8_valid_target);
HWY_EXPORT(utf8_valid_c_string_target);

bool utf8_valid(const unsigned char *in, size_t length) {
  if (length < short_text_bytes) return utf8_valid_plain(in, length);
  return HWY_DYNAMIC_DISPATCH(utf8_valid_target)(in, length);
}

bool utf8_valid_c_string(const unsigned char *text) {
  // A byte at a time up to the terminator, which the first bytes of a short text hold.
  for (size_t i = 0; i < short_text_bytes; ++i) {
    if (text[i] == 0) return utf8_valid_plain(text, i);
  }
  return HWY_DYNAMIC_DISPATCH(utf8_valid_c_string_target)(text);
}

}  // namespace marlet_kernels
#endif
