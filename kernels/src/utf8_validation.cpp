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

#include "reads_past_end.h"
#include "target_ops-inl.h"
#include "utf8_validation_tables.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

namespace tables = marlet_kernels::utf8_validation;

using D = ByteTag;
using V = hn::Vec<D>;

// The limits' tables hold the last bytes of the widest vector the kernels take.
static_assert(tables::limit_entries >= hn::MaxLanes(D()));

// Room for a block of two vectors with the three bytes before it, in a copy padded with zeros.
constexpr size_t copy_bytes = 3 * hn::MaxLanes(D());

// Reads a vector where the bytes around the block are all readable.
struct PlainLoader {
  HWY_INLINE V operator()(D d, const uint8_t *q) const { return hn::LoadU(d, q); }
};

// Reads the lanes of a text's bytes from start to end in place, zeros for the others.
struct InsideLoader {
  const uint8_t *start, *end;
  HWY_INLINE V operator()(D d, const uint8_t *q) const { return load_inside(d, q, start, end); }
};

// The last bytes of a vector's limits.
HWY_INLINE V EndLimits(D d, const tables::EndLimits &limits) {
  return hn::LoadU(d, limits.data() + limits.size() - hn::Lanes(d));
}

// SVE's vectors have no size and cannot be members, so what a check keeps is handed down: the
// three nibble lookups (first_high, first_low, second_high), loaded once by each kernel (loaded
// where they are used, they cost 5 to 15 % on AVX2 and AVX-512), and by reference faults, nonzero
// where a fault was found, and open, nonzero where the last block left a lead open.

// The faults of input, whose bytes one, two and three places earlier are prev1 to prev3.
HWY_INLINE V faults_of(D d, V input, V prev1, V prev2, V prev3, V first_high, V first_low,
                       V second_high) {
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

// Takes the block of two vectors at p, whose three bytes before are readable (zeros before
// the text); true if it is ASCII. An ASCII block takes the tests below too (they pass it):
// in French text a test for ASCII alone would be a guess per block, since nearly every block
// holds an accent but not all.
// A block taken alone (ascii_first), as the blocks at the text's ends are, tests for ASCII
// first: there nothing is guessed, and reading a copy one byte off just after writing it
// stalls. Every vector comes from load.
template <bool ascii_first = false, class Loader = PlainLoader>
HWY_INLINE bool check(D d, const uint8_t *p, V &faults, V &open, V first_high, V first_low,
                      V second_high, Loader load = {}) {
  const hn::RebindToSigned<D> di;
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
  const V long_open = hn::SaturatedSub(open, EndLimits(d, tables::two_byte_open));
  if (hn::AllTrue(d, hn::Eq(hn::Or(long_bytes, long_open), hn::Zero(d)))) {
    // After bytes that leave at most a two-byte lead open. C0 and C1 are looked for among the
    // bytes before each byte of input, so that one left open by the last vector is seen: the
    // last byte of input is seen in turn by the next vector, or as a lead left open.
    faults = hn::Or(faults, two_byte_faults(d, low, load(d, p - 1)));
    faults = hn::Or(faults, two_byte_faults(d, high, load(d, p + n - 1)));
  } else {
    faults = hn::Or(faults, faults_of(d, low, load(d, p - 1), load(d, p - 2), load(d, p - 3),
                                      first_high, first_low, second_high));
    faults = hn::Or(faults, faults_of(d, high, load(d, p + n - 1), load(d, p + n - 2),
                                      load(d, p + n - 3), first_high, first_low, second_high));
  }
  open = hn::SaturatedSub(high, EndLimits(d, tables::open_at_end));
  return hn::AllFalse(di, hn::Lt(hn::BitCast(di, hn::Or(low, high)), hn::Zero(di)));
}

// Takes the block at p of a text that holds the bytes from start (at most three before p) up
// to end, as if zeros stood around them: before the text a zero is ASCII and breaks nothing;
// after it, it shows a sequence cut short.
HWY_INLINE void check_edge(D d, const uint8_t *start, const uint8_t *p, const uint8_t *end,
                           V &faults, V &open, V first_high, V first_low, V second_high) {
  if constexpr (loads_edges_in_place) {
    // The text's own bytes in place, where a copy would be read just after it is written,
    // which stalls.
    check<true>(d, p, faults, open, first_high, first_low, second_high, InsideLoader{start, end});
  } else {
    alignas(64) uint8_t copy[copy_bytes] = {};
    uint8_t *at = copy + hn::Lanes(d);
    if (start >= p) {
      std::memcpy(at + (start - p), start, static_cast<size_t>(end - start));
    } else {
      const size_t before = std::min<size_t>(3, static_cast<size_t>(p - start));
      std::memcpy(at - before, p - before, before + static_cast<size_t>(end - p));
    }
    check<true>(d, at, faults, open, first_high, first_low, second_high);
  }
}

// No fault so far. Faults only accumulate, so the first one settles the answer: Latin text
// handed in to be tested is refused at its first high byte, not after a scan to its end.
HWY_INLINE bool clean(D d, V faults) {
  return hn::AllTrue(d, hn::Eq(faults, hn::Zero(d)));
}

// After the last vector: a sequence still open is cut short.
HWY_INLINE bool valid(D d, V faults, V open) {
  return clean(d, hn::Or(faults, open));
}

// Four vectors that are all ASCII.
HWY_INLINE bool ascii_quad(D d, const uint8_t *p) {
  const size_t n = hn::Lanes(d);
  const V both = hn::Or(hn::Or(hn::LoadU(d, p), hn::LoadU(d, p + n)),
                        hn::Or(hn::LoadU(d, p + 2 * n), hn::LoadU(d, p + 3 * n)));
  const hn::RebindToSigned<D> di;
  return hn::AllFalse(di, hn::Lt(hn::BitCast(di, both), hn::Zero(di)));
}

bool utf8_valid_target(const unsigned char *in, size_t length) {
  const D d;
  V faults = hn::Zero(d), open = hn::Zero(d);
  const V first_high = hn::LoadDup128(d, tables::first_high_table.entry);
  const V first_low = hn::LoadDup128(d, tables::first_low_table.entry);
  const V second_high = hn::LoadDup128(d, tables::second_high_table.entry);
  const size_t block = 2 * hn::Lanes(d);
  size_t i = 0;
  if (length >= block) {
    // Nothing before the text: the first block as an edge.
    check_edge(d, in, in, in + block, faults, open, first_high, first_low, second_high);
    if (!clean(d, faults)) return false;
    i = block;
  }
  unsigned ascii_blocks = 0;  // bit 0 for the last block, bit 1 for the one before
  while (length - i >= block) {
    ascii_blocks =
        (ascii_blocks << 1 | check(d, in + i, faults, open, first_high, first_low, second_high)) &
        3;
    if (!clean(d, faults)) return false;
    i += block;
    // The text has turned to ASCII: on through it, with fewer tests, while it lasts. Two ASCII
    // blocks in a row are rare in French text, so the test is well guessed in both kinds.
    if (ascii_blocks == 3) {
      while (length - i >= 2 * block && ascii_quad(d, in + i)) i += 2 * block;
    }
  }
  check_edge(d, in, in + i, in + length, faults, open, first_high, first_low, second_high);
  return valid(d, faults, open);
}

// No byte of v is zero or from 0x80 up.
HWY_INLINE bool plain_ascii(D d, V v) {
  (void)d;
  const hn::RebindToSigned<D> di;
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
bool utf8_valid_c_string_target(const unsigned char *text) {
#if defined(MARLET_SANITIZED_READS)
  return utf8_valid_in_pieces(text, utf8_valid_target);
#endif
  const D d;
  V faults = hn::Zero(d), open = hn::Zero(d);
  const V first_high = hn::LoadDup128(d, tables::first_high_table.entry);
  const V first_low = hn::LoadDup128(d, tables::first_low_table.entry);
  const V second_high = hn::LoadDup128(d, tables::second_high_table.entry);
  const size_t n = hn::Lanes(d);
  const size_t block = 2 * n;
  // Aligned, so that the first vector holds the text's first byte or the second does.
  const size_t alignment = tests_c_strings_by_pairs ? block : n;
  const auto *p = reinterpret_cast<const uint8_t *>(reinterpret_cast<uintptr_t>(text) &
                                                    ~static_cast<uintptr_t>(alignment - 1));
  unsigned ascii_blocks = 0;  // as in utf8_valid_target
  for (;;) {
    const V low = hn::Load(d, p);
    const uint8_t *end = nullptr;
    if constexpr (tests_c_strings_by_pairs) {
      const V high = hn::Load(d, p + n);
      if (!hn::AllFalse(d, hn::Eq(hn::Min(low, high), hn::Zero(d)))) {
        end = terminator_in(mask_bits(d, hn::Eq(low, hn::Zero(d))), p, text);
        if (end == nullptr)
          end = terminator_in(mask_bits(d, hn::Eq(high, hn::Zero(d))), p + n, text);
      }
    } else {
      end = terminator_in(mask_bits(d, hn::Eq(low, hn::Zero(d))), p, text);
      if (end == nullptr) {
        const V high = hn::Load(d, p + n);
        end = terminator_in(mask_bits(d, hn::Eq(high, hn::Zero(d))), p + n, text);
      }
    }
    if (end != nullptr) {
      check_edge(d, text, p, end, faults, open, first_high, first_low, second_high);
      return valid(d, faults, open);
    }
    // The blocks whose three bytes before are not all text are taken as the text's edges.
    if (p < text + 3) {
      check_edge(d, text, p, p + block, faults, open, first_high, first_low, second_high);
      p += block;
      continue;
    }
    ascii_blocks =
        (ascii_blocks << 1 | check(d, p, faults, open, first_high, first_low, second_high)) & 3;
    if (!clean(d, faults)) return false;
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
