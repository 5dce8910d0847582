// A single-byte page to UTF-8, compiled for every target, and the dispatch to the best of them:
// ASCII copied a vector at a time, a vector whose high bytes are each their own character
// (U+0080 to U+00FF) made into its two-byte forms at once, and a vector with any other byte
// taken sixteen bytes at a time, every byte of a sixteen that holds one from the page's table.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "page_to_utf8.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <cstring>

#include <marlet_kernels/kernels.h>

#include "page_to_utf8_expand_tables.h"
#include "target_ops-inl.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

using PieceTag = hn::FixedTag<uint8_t, 16>;
using Piece = hn::Vec<PieceTag>;

// Calls take(a_block, b_block, k) for the 16-byte blocks k of a and b, in order: split in the
// register where the width is known when compiling, from copies on scalable vectors.
template <class D, class Take>
HWY_INLINE void for_each_block_pair(D d, hn::Vec<D> a, hn::Vec<D> b, Take take) {
  if constexpr (hn::MaxLanes(D()) <= 16) {
    (void)d;
    take(a, b, size_t{0});
  } else {
#if HWY_HAVE_SCALABLE
    const PieceTag d16;
    alignas(64) uint8_t copy_a[hn::MaxLanes(D())];
    alignas(64) uint8_t copy_b[hn::MaxLanes(D())];
    hn::Store(a, d, copy_a);
    hn::Store(b, d, copy_b);
    for (size_t k = 0; k < hn::Lanes(d) / 16; ++k)
      take(hn::Load(d16, copy_a + 16 * k), hn::Load(d16, copy_b + 16 * k), k);
#else
    const hn::Half<D> half;
    constexpr size_t half_blocks = hn::MaxLanes(D()) / 32;
    for_each_block_pair(half, hn::LowerHalf(half, a), hn::LowerHalf(half, b), take);
    for_each_block_pair(half, hn::UpperHalf(half, a), hn::UpperHalf(half, b),
                        [&take](auto x, auto y, size_t k) { take(x, y, k + half_blocks); });
#endif
  }
}

// SSSE3 (and the emulated 128-bit target) has no instruction that counts bits, which the other
// targets' count of the bits before a group takes; there the groups add up their lengths.
inline constexpr bool counts_bits =
    !(HWY_ARCH_X86 && (HWY_TARGET == HWY_SSSE3 || HWY_TARGET == HWY_EMU128));

// Writes the UTF-8 of the eight bytes of group g, whose leads and second bytes pairs holds side
// by side, at out[at]: after the eight bytes of each group before it and the second bytes of
// their high bytes (bit i of high_bits for byte i). at is the group's place, and becomes the
// next one's. Sixteen bytes are stored, the lanes past the group's own bytes for the next group
// to write over.
HWY_INLINE void write_group(Piece pairs, uint64_t high_bits, size_t g, uint8_t *out, size_t &at) {
  const PieceTag d16;
  const unsigned high = static_cast<unsigned>(high_bits >> (8 * g)) & 0xFF;
  if constexpr (counts_bits) {
    const uint64_t before = high_bits & ((uint64_t{1} << (8 * g)) - 1);
    at = 8 * g + static_cast<size_t>(__builtin_popcountll(before));
  }
  const Piece shuffle = hn::Load(d16, page_to_utf8_expand::tables.shuffle[high]);
  hn::StoreU(hn::TableLookupBytes(pairs, shuffle), d16, out + at);
  at += page_to_utf8_expand::tables.length[high];
}

// Writes the UTF-8 of the bytes c, each of whose high bytes (high) is its own character, to out:
// a high byte b becomes C0 | b >> 6 and 80 | (b & 3F), its lead beside its second byte, which
// ASCII leaves out. Returns the count written; stores up to two bytes for each of c's.
template <class D>
HWY_INLINE size_t expand_own_characters(D d, hn::Vec<D> c, hn::Mask<D> high, uint8_t *out) {
  if constexpr (compresses_bytes) {
    // Interleaving works within each 16-byte block: with the text's 8-byte quarters of a block
    // reordered so that block k holds quarters k and k + 4, the lower halves' interleave is the
    // first half of the text in order and the upper halves' the second.
    static_assert(hn::MaxLanes(D()) == 16 || hn::MaxLanes(D()) == 64, "one block, or four");
    auto text = c;
    auto text_high = high;
    if constexpr (hn::MaxLanes(D()) == 64) {
      const hn::Repartition<uint64_t, D> d64;
      const hn::RebindToSigned<D> di;
      alignas(64) static constexpr int64_t quarters[8] = {0, 4, 1, 5, 2, 6, 3, 7};
      text = hn::BitCast(
          d, hn::TableLookupLanes(hn::BitCast(d64, c), hn::SetTableIndices(d64, quarters)));
      text_high = hn::RebindMask(d, hn::Lt(hn::BitCast(di, text), hn::Zero(di)));
    }
    const auto lead =
        hn::IfThenElse(text_high, hn::Or(hn::ShiftRight<6>(text), hn::Set(d, 0xC0)), text);
    const auto second = hn::Or(hn::And(text, hn::Set(d, 0x3F)), hn::Set(d, 0x80));
    const auto all = hn::Set(d, 0xFF);
    const auto second_kept = hn::VecFromMask(d, text_high);
    const auto keep_lower = hn::MaskFromVec(hn::InterleaveLower(d, all, second_kept));
    const auto keep_upper = hn::MaskFromVec(hn::InterleaveUpper(d, all, second_kept));
    hn::StoreU(hn::Compress(hn::InterleaveLower(d, lead, second), keep_lower), d, out);
    const size_t first = static_cast<size_t>(__builtin_popcountll(mask_bits(d, keep_lower)));
    hn::StoreU(hn::Compress(hn::InterleaveUpper(d, lead, second), keep_upper), d, out + first);
    return first + static_cast<size_t>(__builtin_popcountll(mask_bits(d, keep_upper)));
  } else {
    const uint64_t bits = mask_bits(d, high);
    size_t at = 0;
    const auto lead = hn::IfThenElse(high, hn::Or(hn::ShiftRight<6>(c), hn::Set(d, 0xC0)), c);
    const auto second = hn::Or(hn::And(c, hn::Set(d, 0x3F)), hn::Set(d, 0x80));
    // Block k of the lower interleave holds group 2k, of the upper group 2k + 1.
    for_each_block_pair(d, hn::InterleaveLower(d, lead, second),
                        hn::InterleaveUpper(d, lead, second),
                        [bits, out, &at](Piece lower, Piece upper, size_t k) {
                          write_group(lower, bits, 2 * k, out, at);
                          write_group(upper, bits, 2 * k + 1, out, at);
                        });
    return at;
  }
}

// The high bytes of c that are not their own character: kept_entries is the page's bitmap of
// the bytes 80 to FF that are (in each block), kept_bits the bit of a byte within its entry.
template <class D>
HWY_INLINE hn::Mask<D> others(D d, hn::Vec<D> c, hn::Mask<D> high, hn::Vec<D> kept_entries,
                              hn::Vec<D> kept_bits) {
  const auto entry =
      hn::TableLookupBytes(kept_entries, hn::ShiftRight<3>(hn::And(c, hn::Set(d, 0x7F))));
  const auto bit = hn::TableLookupBytes(kept_bits, hn::And(c, hn::Set(d, 7)));
  return hn::AndNot(hn::Eq(hn::And(entry, bit), bit), high);
}

// Writes the UTF-8 of the sixteen bytes at in to out[w] and on; false at a byte that is no
// character, with w at what the bytes before it wrote and *stopped at its place.
HWY_INLINE bool encode_piece(PieceTag d, const uint8_t *in, const PageToUtf8Table &table,
                             bool all_kept, Piece kept_entries, Piece kept_bits, uint8_t *out,
                             size_t &w, size_t *stopped) {
  const hn::RebindToSigned<PieceTag> di;
  const Piece c = hn::LoadU(d, in);
  const auto high = hn::RebindMask(d, hn::Lt(hn::BitCast(di, c), hn::Zero(di)));
  if (hn::AllFalse(d, high)) {
    hn::StoreU(c, d, out + w);
    w += 16;
    return true;
  }
  if (all_kept || hn::AllFalse(d, others(d, c, high, kept_entries, kept_bits))) {
    w += expand_own_characters(d, c, high, out + w);
    return true;
  }
  for (size_t k = 0; k < 16; ++k) {
    const PageToUtf8Table::Form &form = table.utf8[in[k]];
    if (form.length == 0) {
      *stopped = k;
      return false;
    }
    std::memcpy(out + w, form.bytes, 3);  // the output has room for three per byte
    w += form.length;
  }
  return true;
}

PageRun page_to_utf8_target(const uint8_t *in, size_t length, const PageToUtf8Table &table,
                            uint8_t *out) {
  const ByteTag d;
  const PieceTag d16;
  const hn::RebindToSigned<ByteTag> di;
  const size_t n = hn::Lanes(d);
  alignas(16) static constexpr uint8_t bit_values[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                         1, 2, 4, 8, 16, 32, 64, 128};
  const auto kept_entries = hn::LoadDup128(d, table.keeps_value + 16);
  const auto kept_bits = hn::LoadDup128(d, bit_values);
  const Piece piece_entries = hn::LoadU(d16, table.keeps_value + 16);
  const Piece piece_bits = hn::Load(d16, bit_values);
  // ISO-8859-1's table, and any other whose high bytes are all their own, needs no lookup.
  bool all_kept = true;
  for (size_t k = 16; k < 32; ++k) all_kept = all_kept && table.keeps_value[k] == 0xFF;
  size_t i = 0, w = 0;
  for (; length - i >= n; i += n) {
    const auto c = hn::LoadU(d, in + i);
    const auto high = hn::RebindMask(d, hn::Lt(hn::BitCast(di, c), hn::Zero(di)));
    if (hn::AllFalse(d, high)) {
      hn::StoreU(c, d, out + w);
      w += n;
      continue;
    }
    if (all_kept || hn::AllFalse(d, others(d, c, high, kept_entries, kept_bits))) {
      w += expand_own_characters(d, c, high, out + w);
      continue;
    }
    for (size_t k = 0; k < n; k += 16) {
      size_t stopped = 0;
      if (!encode_piece(d16, in + i + k, table, false, piece_entries, piece_bits, out, w,
                        &stopped)) {
        return {i + k + stopped, w};
      }
    }
  }
  for (; length - i >= 16; i += 16) {
    size_t stopped = 0;
    if (!encode_piece(d16, in + i, table, all_kept, piece_entries, piece_bits, out, w, &stopped))
      return {i + stopped, w};
  }
  const PageRun rest = page_to_utf8_plain(in + i, length - i, table, out + w);
  return {i + rest.read, w + rest.written};
}

#else

// One lane a vector gains nothing over the plain loop.
PageRun page_to_utf8_target(const uint8_t *in, size_t length, const PageToUtf8Table &table,
                            uint8_t *out) {
  return page_to_utf8_plain(in, length, table, out);
}

#endif

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(page_to_utf8_target);

PageRun page_to_utf8(const uint8_t *in, size_t length, const PageToUtf8Table &table, uint8_t *out) {
  if (length < short_text_bytes) return page_to_utf8_plain(in, length, table, out);
  return HWY_DYNAMIC_DISPATCH(page_to_utf8_target)(in, length, table, out);
}

}  // namespace marlet_kernels
#endif
