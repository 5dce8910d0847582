// A single-byte page to UTF-8, compiled for every target, and the dispatch to the best of them:
// ASCII copied a vector at a time, bytes that are their own character (U+0080 to U+00FF) made
// into their two bytes sixteen at a time, and every other byte's UTF-8 from the page's table.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "page_to_utf8.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <cstring>

#include <marlet_kernels/kernels.h>

#include "target_ops-inl.h"
#include "utf8_to_latin_pack_tables.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

using piece_tag = hn::FixedTag<uint8_t, 16>;
using piece = hn::Vec<piece_tag>;

// Writes the bytes of bytes whose lane of keep is all ones to out, packed together, and up to
// sixteen bytes in all; returns the count of the kept.
HWY_INLINE size_t pack_piece(piece_tag d, piece bytes, piece keep, uint8_t *out) {
  const uint64_t bits = mask_bits(d, hn::MaskFromVec(keep));
  if constexpr (compresses_bytes) {
    hn::StoreU(hn::Compress(bytes, hn::MaskFromVec(keep)), d, out);
    return static_cast<size_t>(__builtin_popcountll(bits));
  }
  const hn::FixedTag<uint8_t, 8> d8;
  alignas(16) uint8_t copy[16];
  hn::Store(bytes, d, copy);
  size_t written = 0;
  for (size_t group = 0; group < 2; ++group) {
    const unsigned k = static_cast<unsigned>(bits >> (8 * group)) & 0xFF;
    const auto shuffle = hn::LoadU(d8, utf8_to_latin_pack::tables.shuffle[k]);
    hn::StoreU(hn::TableLookupBytes(hn::Load(d8, copy + 8 * group), shuffle), d8, out + written);
    written += utf8_to_latin_pack::tables.count[k];
  }
  return written;
}

// Writes the UTF-8 of the sixteen bytes at in to out[w] and on; false at a byte that is no
// character, with w at what the bytes before it wrote and *stopped at its place. kept_entries is
// the page's bitmap of the bytes 80 to FF that are their own character and kept_bits the bit of
// a byte within its entry: two byte lookups tell which bytes need the table (vectors passed
// apart, which no struct may hold on SVE).
HWY_INLINE bool encode_piece(piece_tag d, const uint8_t *in, const PageToUtf8Table &table,
                             piece kept_entries, piece kept_bits, uint8_t *out, size_t &w,
                             size_t *stopped) {
  const hn::RebindToSigned<piece_tag> di;
  const piece c = hn::LoadU(d, in);
  const auto high = hn::RebindMask(d, hn::Lt(hn::BitCast(di, c), hn::Zero(di)));
  if (hn::AllFalse(d, high)) {
    hn::StoreU(c, d, out + w);
    w += 16;
    return true;
  }
  const piece entry =
      hn::TableLookupBytes(kept_entries, hn::ShiftRight<3>(hn::And(c, hn::Set(d, 0x7F))));
  const piece bit = hn::TableLookupBytes(kept_bits, hn::And(c, hn::Set(d, 7)));
  if (!hn::AllFalse(d, hn::AndNot(hn::Eq(hn::And(entry, bit), bit), high))) {
    // Some byte's character is another: every byte of the piece from the table.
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
  // Each high byte b becomes C0 | b >> 6 and 80 | (b & 3F): its lead beside its second byte,
  // which ASCII leaves out.
  const piece lead = hn::IfThenElse(high, hn::Or(hn::ShiftRight<6>(c), hn::Set(d, 0xC0)), c);
  const piece second = hn::Or(hn::And(c, hn::Set(d, 0x3F)), hn::Set(d, 0x80));
  const piece all = hn::Set(d, 0xFF);
  const piece second_kept = hn::VecFromMask(d, high);
  w += pack_piece(d, hn::InterleaveLower(d, lead, second), hn::InterleaveLower(d, all, second_kept),
                  out + w);
  w += pack_piece(d, hn::InterleaveUpper(d, lead, second), hn::InterleaveUpper(d, all, second_kept),
                  out + w);
  return true;
}

PageRun page_to_utf8_target(const uint8_t *in, size_t length, const PageToUtf8Table &table,
                            uint8_t *out) {
  const byte_tag d;
  const piece_tag d16;
  const hn::RebindToSigned<byte_tag> di;
  const size_t n = hn::Lanes(d);
  alignas(16) static constexpr uint8_t bit_values[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                         1, 2, 4, 8, 16, 32, 64, 128};
  const piece kept_entries = hn::LoadU(d16, table.keeps_value + 16);
  const piece kept_bits = hn::Load(d16, bit_values);
  size_t i = 0, w = 0;
  for (; length - i >= n; i += n) {
    const auto v = hn::LoadU(d, in + i);
    if (hn::AllFalse(di, hn::Lt(hn::BitCast(di, v), hn::Zero(di)))) {
      hn::StoreU(v, d, out + w);
      w += n;
      continue;
    }
    for (size_t k = 0; k < n; k += 16) {
      size_t stopped = 0;
      if (!encode_piece(d16, in + i + k, table, kept_entries, kept_bits, out, w, &stopped)) {
        return {i + k + stopped, w};
      }
    }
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
