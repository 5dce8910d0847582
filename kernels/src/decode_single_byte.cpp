// MultiByteToWideChar's kernel for the single-byte pages, compiled for every target, and the
// dispatch to the best of them.
//
// A vector of bytes is widened to units as if every byte kept its value; then only the high
// bytes that do not are looked up, found with two byte lookups: one fetches each byte's bitmap
// entry (bits 3 to 6 of the byte pick one of the 16 entries for 0x80 to 0xFF), the other the bit
// within it (bits 0 to 2).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "decode_single_byte.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <marlet_kernels/kernels.h>

#include "target_ops-inl.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

// Lane k of mask marks in[k] as a byte to look up; its unit is written over
// out[k]. The first lookups take no branch, since how many bytes a block marks is what a
// processor cannot guess: a step with no mark left looks up in[0] again, which rewrites out[0]
// with the unit it has to hold anyway. Any further marks take a loop.
HWY_INLINE void decode_marked_bytes(uint64_t mask, const unsigned char *in, const uint16_t *units,
                                    uint16_t *out) {
  for (int step = 0; step < 2; ++step) {
    const int k = mask != 0 ? __builtin_ctzll(mask) : 0;
    out[k] = units[in[k]];
    mask &= mask - 1;
  }
  while (mask != 0) {
    const int k = __builtin_ctzll(mask);
    out[k] = units[in[k]];
    mask &= mask - 1;
  }
}

void decode_single_byte_target(const unsigned char *in, size_t length, const SingleByteTable &table,
                               uint16_t *out) {
  const ByteTag d;
  const hn::RebindToSigned<decltype(d)> di;
  const hn::Half<decltype(d)> dh;
  const hn::Rebind<uint16_t, decltype(dh)> dw;
  const size_t n = hn::Lanes(d);
  const auto high_bitmap = hn::LoadDup128(d, table.keeps_value + 16);
  alignas(16) static constexpr uint8_t bit_values[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                         1, 2, 4, 8, 16, 32, 64, 128};
  const auto bit_in_entry = hn::LoadDup128(d, bit_values);
  size_t i = 0;
  for (; i + n <= length; i += n) {
    const auto bytes = hn::LoadU(d, in + i);
    hn::StoreU(hn::PromoteTo(dw, hn::LowerHalf(dh, bytes)), dw, out + i);
    hn::StoreU(hn::PromoteTo(dw, hn::UpperHalf(dh, bytes)), dw, out + i + n / 2);
    const auto entry =
        hn::TableLookupBytes(high_bitmap, hn::And(hn::ShiftRight<3>(bytes), hn::Set(d, 15)));
    const auto bit = hn::TableLookupBytes(bit_in_entry, hn::And(bytes, hn::Set(d, 7)));
    const auto high = hn::RebindMask(d, hn::Lt(hn::BitCast(di, bytes), hn::Zero(di)));
    const auto lookups = hn::AndNot(hn::Eq(hn::And(entry, bit), bit), high);
    // Text whose high bytes mostly keep their value (Latin-1 letters in Windows-1252) seldom
    // takes this branch, text in another script nearly always: either way it is mostly guessed.
    if (!hn::AllFalse(d, lookups)) {
      decode_marked_bytes(mask_bits(d, lookups), in + i, table.units, out + i);
    }
  }
  decode_single_byte_plain(in + i, length - i, table, out + i);
}

#else

// One lane a vector gains nothing over the plain loop.
void decode_single_byte_target(const unsigned char *in, size_t length, const SingleByteTable &table,
                               uint16_t *out) {
  decode_single_byte_plain(in, length, table, out);
}

#endif

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(decode_single_byte_target);

void decode_single_byte(const unsigned char *in, size_t length, const SingleByteTable &table,
                        uint16_t *out) {
  if (length < short_text_bytes) return decode_single_byte_plain(in, length, table, out);
  HWY_DYNAMIC_DISPATCH(decode_single_byte_target)(in, length, table, out);
}

}  // namespace marlet_kernels
#endif
