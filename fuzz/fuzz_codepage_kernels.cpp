// The code-page layer's kernels at every target this processor can run, against the plain
// ones, for single-byte decoding and for the UTF-8 size, measure (through the zero) and encoding
// (of a length, and through the zero).
//
// The text is read twice: as bytes to decode, through a table whose high half the first byte
// chooses, and as UTF-16 units, two bytes each, where the first byte's top bits pick a kind of
// unit (ASCII, below 0x800, other, high or low surrogate, or the raw value) so that mixes of
// every kind come often.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <kernel_targets.h>
#include <marlet_kernels/kernels.h>

#include "fuzz_support.h"

namespace {

namespace kernels = marlet_kernels;

// An exact-size heap block, so that AddressSanitizer sees a write past its end.
template <typename T>
std::unique_ptr<T[]> exact(size_t count) {
  return std::unique_ptr<T[]>(new T[count != 0 ? count : 1]);
}

marlet_kernels::single_byte_table table_for(unsigned choice) {
  marlet_kernels::single_byte_table table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    // ASCII maps to itself, as the vector decoders require; of the high half, a share that the
    // choice sets keeps its value too, and the rest is any unit.
    const bool kept = byte < 0x80 || ((byte ^ choice) & 3) == 0;
    table.units[byte] = static_cast<uint16_t>(kept ? byte : byte * 0x9E37u + choice * 0x3B1Du);
  }
  marlet_kernels::describe_units(table);
  return table;
}

std::vector<uint16_t> units_from(const std::string &text) {
  std::vector<uint16_t> units;
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const unsigned kind = static_cast<unsigned char>(text[i]) >> 5;
    const unsigned bits =
        static_cast<unsigned char>(text[i]) << 8 | static_cast<unsigned char>(text[i + 1]);
    uint16_t unit = static_cast<uint16_t>(bits);
    switch (kind) {
      case 0:
      case 1:
        unit = static_cast<uint16_t>(bits & 0x7F);
        break;
      case 2:
        unit = static_cast<uint16_t>(0x80 + bits % (0x800 - 0x80));
        break;
      case 3:
        unit = static_cast<uint16_t>(0x800 + bits % (0xD800 - 0x800));
        break;
      case 4:
        unit = static_cast<uint16_t>(0xD800 + (bits & 0x3FF));
        break;
      case 5:
        unit = static_cast<uint16_t>(0xDC00 + (bits & 0x3FF));
        break;
      default:
        break;
    }
    units.push_back(unit);
  }
  return units;
}

void check_decode(const std::string &text, unsigned offset, unsigned choice, const char *target) {
  const marlet_kernels::single_byte_table table = table_for(choice);
  const fuzz_support::placed_text in(text, offset, false);
  auto expected = exact<uint16_t>(text.size());
  auto actual = exact<uint16_t>(text.size());
  kernels::decode_single_byte_plain(in.data(), text.size(), table, expected.get());
  kernels::decode_single_byte(in.data(), text.size(), table, actual.get());
  if (std::memcmp(expected.get(), actual.get(), text.size() * sizeof(uint16_t)) != 0) {
    fuzz_support::disagreement(target, text);
  }
}

void check_utf16(const std::string &text, unsigned offset) {
  const std::vector<uint16_t> units = units_from(text);
  const size_t count = units.size();
  // The units at an even offset from a 64-byte boundary, ending where their block ends.
  const std::string as_bytes(reinterpret_cast<const char *>(units.data()),
                             count * sizeof(uint16_t));
  const fuzz_support::placed_text placed(as_bytes, offset & ~1u, false);
  const auto *in = reinterpret_cast<const uint16_t *>(placed.data());

  const size_t size = kernels::utf16_to_utf8_size_plain(in, count);
  if (kernels::utf16_to_utf8_size(in, count) != size) fuzz_support::disagreement("size", text);
  auto expected = exact<char>(size);
  auto actual = exact<char>(size);
  if (kernels::utf16_to_utf8_encode_plain(in, count, expected.get()) != size ||
      kernels::utf16_to_utf8_encode(in, count, actual.get()) != size ||
      std::memcmp(expected.get(), actual.get(), size) != 0) {
    fuzz_support::disagreement("encode", text);
  }

  // The same units with a zero unit after them: measured through the first zero.
  std::string terminated = as_bytes;
  terminated.append(2, '\0');
  const fuzz_support::placed_text with_zero(terminated, offset & ~1u, false);
  const auto *zero_terminated = reinterpret_cast<const uint16_t *>(with_zero.data());
  const kernels::utf16_measure want = kernels::utf16_to_utf8_measure_plain(zero_terminated);
  const kernels::utf16_measure got = kernels::utf16_to_utf8_measure(zero_terminated);
  if (got.units != want.units || got.bytes != want.bytes) {
    fuzz_support::disagreement("measure", text);
  }
  // And written through the zero in the same pass, into an exact block and one a byte short.
  auto plain_through_zero = exact<char>(want.bytes);
  auto through_zero = exact<char>(want.bytes);
  const kernels::utf16_encoding plain_written = kernels::utf16_to_utf8_encode_to_zero_plain(
      zero_terminated, plain_through_zero.get(), want.bytes);
  const kernels::utf16_encoding written =
      kernels::utf16_to_utf8_encode_to_zero(zero_terminated, through_zero.get(), want.bytes);
  if (!plain_written.fits || !written.fits || written.taken.units != want.units ||
      written.taken.bytes != want.bytes ||
      std::memcmp(through_zero.get(), plain_through_zero.get(), want.bytes) != 0) {
    fuzz_support::disagreement("encode to zero", text);
  }
  auto short_by_one = exact<char>(want.bytes - 1);
  if (kernels::utf16_to_utf8_encode_to_zero(zero_terminated, short_by_one.get(), want.bytes - 1)
          .fits) {
    fuzz_support::disagreement("encode to zero, a byte short", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const fuzz_support::fuzz_input input = fuzz_support::split(data, size);
  for (int64_t target : fuzz_support::runnable_targets()) {
    const kernel_targets::only restricted(target);
    check_decode(input.text, input.offset, input.choice, marlet_kernels::target_name(target));
    check_utf16(input.text, input.offset);
  }
  return 0;
}
