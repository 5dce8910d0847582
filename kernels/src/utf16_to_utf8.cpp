// WideCharToMultiByte's kernels, compiled for every target, and the dispatch to the best of
// them. A vector of units without a surrogate is sized by counting in each lane the bytes past
// each unit's first, and encoded by laying each unit out in a fixed-width slot and packing the
// slots of each 16-byte block with a shuffle from a table; a vector with a surrogate, and the
// last units, take the plain steps.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "utf16_to_utf8.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <marlet_kernels/kernels.h>

#include "reads_past_end.h"
#include "target_ops-inl.h"
#include "utf16_to_utf8_pack_tables.h"
#include "utf16_to_utf8_step.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

namespace pack = marlet_kernels::utf16_to_utf8_pack;

using D = UnitTag;
using V = hn::Vec<D>;

// Bit 15 of each lane is set where the unit is at least 0x80 (0x800): a saturating add.
HWY_INLINE V flag_from_0x80(D d, V units) {
  return hn::SaturatedAdd(units, hn::Set(d, 0x7F80));
}
HWY_INLINE V flag_from_0x800(D d, V units) {
  return hn::SaturatedAdd(units, hn::Set(d, 0x7800));
}

// Bit 15 set where the unit is 0 or at least 0x800: one less wraps 0 to 0xFFFF.
HWY_INLINE V flag_outside_1_to_0x7ff(D d, V units) {
  return hn::SaturatedAdd(hn::Sub(units, hn::Set(d, 1)), hn::Set(d, 0x7801));
}

// The lanes whose flag above is set: a signed compare, one instruction where a shift and a test
// would take two.
HWY_INLINE hn::Mask<D> flagged(D d, V flags) {
  const hn::RebindToSigned<D> di;
  return hn::RebindMask(d, hn::Lt(hn::BitCast(di, flags), hn::Zero(di)));
}

HWY_INLINE hn::Mask<D> surrogates(D d, V units) {
  return hn::Eq(hn::And(units, hn::Set(d, 0xF800)), hn::Set(d, 0xD800));
}

// extra plus the bytes past each unit's first: one from 0x80 and one more from 0x800.
HWY_INLINE V add_extra_bytes(D d, V extra, V units) {
  extra = hn::Add(extra, hn::ShiftRight<15>(flag_from_0x80(d, units)));
  return hn::Add(extra, hn::ShiftRight<15>(flag_from_0x800(d, units)));
}

// The sum of the lanes of counts.
HWY_INLINE size_t sum_lanes(D d, V counts) {
  const hn::Half<D> dh;
  const hn::Rebind<uint32_t, decltype(dh)> dw;
  const auto wide = hn::Add(hn::PromoteTo(dw, hn::LowerHalf(dh, counts)),
                            hn::PromoteTo(dw, hn::UpperHalf(dh, counts)));
  (void)d;
  return hn::GetLane(hn::SumOfLanes(dw, wide));
}

// Passes that may add to the lanes of extra before they are summed: at most 4 a lane each, so
// that no lane overflows.
constexpr int passes_per_sum = 4096;

size_t utf16_to_utf8_size_target(const uint16_t *in, size_t length) {
  const D d;
  const size_t n = hn::Lanes(d);
  size_t size = 0;
  V extra = hn::Zero(d);  // bytes past each unit's first, per lane
  int pending = 0;
  size_t i = 0;
  while (i + 2 * n <= length) {
    const V first = hn::LoadU(d, in + i);
    const V second = hn::LoadU(d, in + i + n);
    if (!hn::AllFalse(d, hn::Or(surrogates(d, first), surrogates(d, second)))) {
      // A pair may take one unit past the two vectors.
      for (const size_t end = i + 2 * n; i < end;) size += utf8_size_step(in, length, i);
      continue;
    }
    extra = add_extra_bytes(d, add_extra_bytes(d, extra, first), second);
    size += 2 * n;
    i += 2 * n;
    if (++pending == passes_per_sum) {
      size += sum_lanes(d, extra);
      extra = hn::Zero(d);
      pending = 0;
    }
  }
  size += sum_lanes(d, extra);
  while (i < length) size += utf8_size_step(in, length, i);
  return size;
}

// Nonzero where the vector holds a zero unit or a surrogate, which the plain steps take (the
// vector with the zero unit has undefined lanes after the string).
HWY_INLINE uint64_t zero_or_surrogate(D d, V units) {
  return any_lane_bits(d, hn::Or(hn::Eq(units, hn::Zero(d)), surrogates(d, units)));
}

// The size as above, one aligned vector at a time so that the zero unit is searched for in the
// same pass. An aligned vector never crosses into another page, so one that reaches past the
// zero cannot fault, and none is read wholly past it: such partial reads are what valgrind
// accepts. The sanitizers would see the bytes past the string, so they are kept out of this
// function (as they are out of the C library's strlen).
Utf16Measure utf16_to_utf8_measure_target(const uint16_t *in) {
#if defined(MARLET_SANITIZED_READS)
  size_t units = 0;
  while (in[units] != 0) ++units;
  return {units + 1, utf16_to_utf8_size_target(in, units + 1)};
#endif
  if (reinterpret_cast<uintptr_t>(in) % sizeof(uint16_t) != 0) {
    return utf16_to_utf8_measure_plain(in);  // units off their lanes
  }
  const D d;
  const size_t n = hn::Lanes(d);
  const size_t alignment = n * sizeof(uint16_t);
  size_t i = 0;
  size_t bytes = 0;
  V extra = hn::Zero(d);
  int pending = 0;
  // Plain steps up to the first aligned vector, and again after a vector that had to take them.
  if (utf8_size_steps_to_alignment(in, alignment, i, bytes)) return {i, bytes};
  for (;;) {
    // Vectors without a zero unit or a surrogate: one byte a unit, and the extra ones counted
    // in the lanes of extra.
    const size_t first_vector = i;
    for (;;) {
      const V first = hn::Load(d, in + i);
      if (zero_or_surrogate(d, first) != 0) break;
      extra = add_extra_bytes(d, extra, first);
      i += n;
      // The second vector is read only once the first has shown no zero unit.
      const V second = hn::Load(d, in + i);
      if (zero_or_surrogate(d, second) != 0) break;
      extra = add_extra_bytes(d, extra, second);
      i += n;
      if (++pending == passes_per_sum) {
        bytes += sum_lanes(d, extra);
        extra = hn::Zero(d);
        pending = 0;
      }
    }
    bytes += i - first_vector;
    // A pair may end one unit past the vector, and the next vector then begins unaligned.
    if (utf8_size_steps_to_zero(in, i + n, i, bytes) ||
        utf8_size_steps_to_alignment(in, alignment, i, bytes)) {
      break;
    }
  }
  return {i, bytes + sum_lanes(d, extra)};
}

// Each 16-byte block of the slots, packed by its table entry (index_of(block) gives it, counted
// from first_block) and stored after the last one's bytes. Every store writes 16 bytes, at most
// 15 past its own.
template <class D8, class IndexOf>
HWY_INLINE unsigned char *store_packed(D8 d8, hn::Vec<D8> slots, size_t first_block,
                                       const PackShuffles<16> &table, IndexOf index_of,
                                       unsigned char *out) {
  for_each_block(d8, slots, [&](auto block, size_t k) {
    const hn::FixedTag<uint8_t, 16> d16;
    const unsigned index = index_of(first_block + k);
    hn::StoreU(hn::TableLookupBytes(block, hn::Load(d16, table.shuffle[index])), d16, out);
    out += table.count[index];
  });
  return out;
}

// How many bytes the stores of a vector may write past its encoding: under VBMI2 a vector of
// units below 0x800 is compressed whole, at least one byte a unit; elsewhere each 16-byte block
// is stored on its own.
constexpr size_t store_slop_bytes = compresses_bytes ? hn::MaxLanes(D()) : 15;

// A vector of units below 0x800: each laid out as its lead byte then its continuation byte in
// memory order, or its ASCII byte alone.
HWY_INLINE unsigned char *encode_below_0x800(D d, V units, unsigned char *out) {
  const hn::Repartition<uint8_t, D> d8;
  const auto non_ascii = flagged(d, flag_from_0x80(d, units));
  const V two_bytes =
      hn::Or(hn::Or(hn::ShiftRight<6>(units), hn::ShiftLeft<8>(hn::And(units, hn::Set(d, 0x3F)))),
             hn::Set(d, 0x80C0));
  const auto slots = hn::BitCast(d8, hn::IfThenElse(non_ascii, two_bytes, units));
  if constexpr (compresses_bytes) {
    // The low byte of each slot, and the high one of a two-byte slot.
    const auto keep =
        hn::MaskFromVec(hn::BitCast(d8, hn::Or(hn::VecFromMask(d, non_ascii), hn::Set(d, 0x00FF))));
    hn::StoreU(hn::Compress(slots, keep), d8, out);
    return out + hn::Lanes(d) + static_cast<size_t>(__builtin_popcountll(mask_bits(d, non_ascii)));
  }
  const uint64_t ascii = ~mask_bits(d, non_ascii);
  return store_packed(
      d8, slots, 0, pack::below_0x800,
      [ascii](size_t block) { return static_cast<unsigned>(ascii >> (8 * block)) & 0xFF; }, out);
}

// A vector of units without a surrogate, 4 units to a 16-byte block in 4-byte slots.
HWY_INLINE unsigned char *encode_below_0x10000(D d, V units, unsigned char *out) {
  const hn::Half<D> dh;
  const hn::Rebind<uint32_t, decltype(dh)> dw;
  const hn::Repartition<uint8_t, decltype(dw)> d8;
  const uint64_t from_0x80 = mask_bits(d, flagged(d, flag_from_0x80(d, units)));
  const uint64_t from_0x800 = mask_bits(d, flagged(d, flag_from_0x800(d, units)));
  const auto index_of = [from_0x80, from_0x800](size_t block) {
    return (static_cast<unsigned>(from_0x80 >> (4 * block)) & 0xF) |
           (static_cast<unsigned>(from_0x800 >> (4 * block)) & 0xF) << 4;
  };
  for (size_t part = 0; part < 2; ++part) {
    const auto wide =
        hn::PromoteTo(dw, part == 0 ? hn::LowerHalf(dh, units) : hn::UpperHalf(dh, units));
    const auto low6 = hn::And(wide, hn::Set(dw, 0x3F));
    const auto middle6 = hn::And(hn::ShiftRight<6>(wide), hn::Set(dw, 0x3F));
    const auto two_bytes =
        hn::Or(hn::Or(hn::ShiftRight<6>(wide), hn::ShiftLeft<8>(low6)), hn::Set(dw, 0x80C0));
    const auto three_bytes = hn::Or(hn::Or(hn::ShiftRight<12>(wide), hn::ShiftLeft<8>(middle6)),
                                    hn::Or(hn::ShiftLeft<16>(low6), hn::Set(dw, 0x8080E0)));
    const auto slot =
        hn::IfThenElse(hn::Gt(wide, hn::Set(dw, 0x7FF)), three_bytes,
                       hn::IfThenElse(hn::Gt(wide, hn::Set(dw, 0x7F)), two_bytes, wide));
    out = store_packed(d8, hn::BitCast(d8, slot), part * (hn::Lanes(d) / 8), pack::below_0x10000,
                       index_of, out);
  }
  return out;
}

// A vector below 0x800 takes 2-byte slots, any other without a surrogate 4-byte slots;
// a vector with a surrogate takes the plain steps. The stores of a vector write up to
// store_slop_bytes past its encoding: at least one unit more follows each vector the loop takes,
// and their encoding fills them.
size_t utf16_to_utf8_encode_target(const uint16_t *in, size_t length, char *out_chars) {
  const D d;
  const size_t n = hn::Lanes(d);
  auto *const start = reinterpret_cast<unsigned char *>(out_chars);
  unsigned char *out = start;
  size_t i = 0;
  // Units enough after a vector to fill what its stores write past it.
  const size_t after = store_slop_bytes + 1;
  while (i + n + after <= length) {
    const V units = hn::LoadU(d, in + i);
    // No test for ASCII alone: in Latin text it would be a guess per vector, and the 2-byte
    // slots take ASCII as well.
    if (hn::AllFalse(d, flagged(d, flag_from_0x800(d, units)))) {
      out = encode_below_0x800(d, units, out);
      i += n;
      // Then pairs of vectors below 0x800, the common case of Latin text, one test a pair.
      while (i + 2 * n + after <= length) {
        const V first = hn::LoadU(d, in + i);
        const V second = hn::LoadU(d, in + i + n);
        if (!hn::AllFalse(
                d, flagged(d, hn::Or(flag_from_0x800(d, first), flag_from_0x800(d, second))))) {
          break;
        }
        out = encode_below_0x800(d, first, out);
        out = encode_below_0x800(d, second, out);
        i += 2 * n;
      }
      continue;
    } else if (hn::AllFalse(d, surrogates(d, units))) {
      out = encode_below_0x10000(d, units, out);
    } else {
      for (const size_t end = i + n; i < end;) out = utf8_encode_step(in, length, i, out);
      continue;
    }
    i += n;
  }
  while (i < length) out = utf8_encode_step(in, length, i, out);
  return static_cast<size_t>(out - start);
}

// Encodes in steps from in[i] to end (or one past it, for a pair), unless the zero unit comes
// first: then writes its byte, moves i past it and returns true.
HWY_INLINE bool encode_steps_to_zero(const uint16_t *in, size_t end, size_t &i,
                                     unsigned char *&out) {
  while (i < end) {
    if (in[i] == 0) {
      *out++ = 0;
      ++i;
      return true;
    }
    out = utf8_encode_step(in, SIZE_MAX, i, out);
  }
  return false;
}

// The measure's search for the zero unit, one aligned vector at a time, with the encoder's
// vectors, while out has room for a vector's stores; the last bytes, and a string whose units
// are off their lanes, are measured and then encoded.
Utf16Encoding utf16_to_utf8_encode_to_zero_target(const uint16_t *in, char *out_chars,
                                                  size_t size) {
  auto *const start = reinterpret_cast<unsigned char *>(out_chars);
  unsigned char *out = start;
  size_t i = 0;
#if !defined(MARLET_SANITIZED_READS)
  if (reinterpret_cast<uintptr_t>(in) % sizeof(uint16_t) == 0) {
    const D d;
    const size_t n = hn::Lanes(d);
    const size_t alignment = n * sizeof(uint16_t);
    // A vector writes at most 3 bytes a unit and its slop past them; steps over a vector, a pair
    // carrying them one unit on, write no more.
    const size_t room = 3 * n + store_slop_bytes + 1;
    while (static_cast<size_t>(start + size - out) >= room) {
      // Steps up to the next aligned vector, and across one with a zero unit or a surrogate;
      // between them, as many vectors as the room left surely holds, with no other test.
      const size_t left = units_to_alignment(in, i, alignment);
      if (left == 0) {
        size_t vectors = (static_cast<size_t>(start + size - out) - room) / (3 * n) + 1;
        for (; vectors != 0; --vectors) {
          const V units = hn::Load(d, in + i);
          // Latin text, from 1 to 0x7FF, takes one test; the rest the two below.
          if (hn::AllFalse(d, flagged(d, flag_outside_1_to_0x7ff(d, units)))) {
            out = encode_below_0x800(d, units, out);
          } else if (zero_or_surrogate(d, units) == 0) {
            out = encode_below_0x10000(d, units, out);
          } else {
            break;
          }
          i += n;
        }
        if (vectors == 0) continue;
      }
      if (encode_steps_to_zero(in, i + (left == 0 ? n : left), i, out)) {
        return {{i, static_cast<size_t>(out - start)}, true};
      }
    }
  }
#endif
  const Utf16Measure rest = utf16_to_utf8_measure_target(in + i);
  const Utf16Measure taken = {i + rest.units, static_cast<size_t>(out - start) + rest.bytes};
  if (taken.bytes > size) return {taken, false};
  utf16_to_utf8_encode_target(in + i, rest.units, reinterpret_cast<char *>(out));
  return {taken, true};
}

#else

// One lane a vector gains nothing over the plain steps.
size_t utf16_to_utf8_size_target(const uint16_t *in, size_t length) {
  return utf16_to_utf8_size_plain(in, length);
}

Utf16Measure utf16_to_utf8_measure_target(const uint16_t *in) {
  return utf16_to_utf8_measure_plain(in);
}

size_t utf16_to_utf8_encode_target(const uint16_t *in, size_t length, char *out) {
  return utf16_to_utf8_encode_plain(in, length, out);
}

Utf16Encoding utf16_to_utf8_encode_to_zero_target(const uint16_t *in, char *out, size_t size) {
  return utf16_to_utf8_encode_to_zero_plain(in, out, size);
}

#endif

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(utf16_to_utf8_size_target);
HWY_EXPORT(utf16_to_utf8_measure_target);
HWY_EXPORT(utf16_to_utf8_encode_target);
HWY_EXPORT(utf16_to_utf8_encode_to_zero_target);

size_t utf16_to_utf8_size(const uint16_t *in, size_t length) {
  if (length < short_text_bytes) return utf16_to_utf8_size_plain(in, length);
  return HWY_DYNAMIC_DISPATCH(utf16_to_utf8_size_target)(in, length);
}

// A string is measured in plain steps up to short_text_bytes units, which cost less than the
// dispatch and a vector's setting up; a longer one's vectors go on from where the steps stopped.
Utf16Measure utf16_to_utf8_measure(const uint16_t *in) {
  size_t units = 0, bytes = 0;
  const PrefixEnd end = utf8_size_prefix(in, short_text_bytes, units, bytes);
  if (end == PrefixEnd::zero) return {units, bytes};
  if (end == PrefixEnd::surrogate) {
    // Again in steps, which pair the surrogates.
    units = bytes = 0;
    if (utf8_size_steps_to_zero(in, short_text_bytes, units, bytes)) return {units, bytes};
  }
  const Utf16Measure rest = HWY_DYNAMIC_DISPATCH(utf16_to_utf8_measure_target)(in + units);
  return {units + rest.units, bytes + rest.bytes};
}

size_t utf16_to_utf8_encode(const uint16_t *in, size_t length, char *out) {
  if (length < short_text_bytes) return utf16_to_utf8_encode_plain(in, length, out);
  return HWY_DYNAMIC_DISPATCH(utf16_to_utf8_encode_target)(in, length, out);
}

// Written while measured, in plain steps up to short_text_bytes units as the measure takes them;
// a string with a surrogate among them is written by the kernel from its start.
Utf16Encoding utf16_to_utf8_encode_to_zero(const uint16_t *in, char *out, size_t size) {
  size_t units = 0, bytes = 0;
  switch (utf8_encode_prefix(in, short_text_bytes, reinterpret_cast<unsigned char *>(out), size,
                             units, bytes)) {
    case PrefixEnd::zero:
      return {{units, bytes}, true};
    case PrefixEnd::too_small:
      return {{0, 0}, false};
    case PrefixEnd::surrogate:
      return HWY_DYNAMIC_DISPATCH(utf16_to_utf8_encode_to_zero_target)(in, out, size);
    case PrefixEnd::limit:
      break;
  }
  const Utf16Encoding rest = HWY_DYNAMIC_DISPATCH(utf16_to_utf8_encode_to_zero_target)(
      in + units, out + bytes, size - bytes);
  return {{units + rest.taken.units, bytes + rest.taken.bytes}, rest.fits};
}

}  // namespace marlet_kernels
#endif
