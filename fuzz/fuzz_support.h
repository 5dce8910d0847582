#pragma once

// What the fuzz targets share: how the input is read and how a disagreement is reported.
//
// The first byte of an input chooses where the text lies against a 64-byte boundary (and, for
// the C-string reading, the piece size); the rest is the text. Each target also reads the rest
// two more ways, as valid text with at most one fault put in (one_fault_text, placed_fault_text):
// in raw bytes the first of many faults decides, and a fault that only a carry between blocks
// shows is never it.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include <kernel_targets.h>
#include <latin_reference.h>
#include <one_fault_text.h>

namespace fuzz_support {

struct FuzzInput {
  unsigned offset = 0;  // 0 to 63
  unsigned choice = 0;  // the first byte whole, for other choices
  std::string text;
};

inline FuzzInput split(const uint8_t *data, size_t size) {
  FuzzInput input;
  if (size == 0) return input;
  input.choice = data[0];
  input.offset = data[0] % 64;
  input.text.assign(reinterpret_cast<const char *>(data + 1), size - 1);
  return input;
}

// The character that one byte of the input stands for: ASCII as it is (zero as a space), 80..BF
// spread over U+0080..U+07FF, C0..EF over U+0800..U+FFFF without the surrogates, F0..FF over
// U+10000..U+10FFFF; each range's ends included.
inline std::string valid_character(uint8_t b) {
  char32_t c;
  if (b < 0x80) {
    c = b == 0 ? ' ' : b;
  } else if (b < 0xC0) {
    c = 0x80 + (b - 0x80u) * (0x7FF - 0x80) / 0x3F;
  } else if (b < 0xF0) {
    c = 0x800 + (b - 0xC0u) * (0xFFFF - 0x800 - 0x800) / 0x2F;
    if (c >= 0xD800) c += 0x800;
  } else {
    c = 0x10000 + (b - 0xF0u) * (0x10FFFF - 0x10000) / 0xF;
  }
  return reference::encode_utf8(c);
}

// Valid text, one character for each byte of raw but its last three, then at most one mutation
// that those three choose: a fault of one_fault::utf8_faults (or a valid edge form) put in
// between two characters, one byte replaced by any value, or one byte taken out. No zero byte.
inline std::string one_fault_text(const std::string &raw) {
  const size_t characters = raw.size() < 3 ? raw.size() : raw.size() - 3;
  std::string text;
  for (size_t i = 0; i < characters; ++i) text += valid_character(static_cast<uint8_t>(raw[i]));
  if (characters == raw.size()) return text;
  const auto kind = static_cast<uint8_t>(raw[raw.size() - 3]);
  const size_t at = (static_cast<uint8_t>(raw[raw.size() - 2]) |
                     static_cast<size_t>(static_cast<uint8_t>(raw[raw.size() - 1])) << 8) %
                    (text.size() + 1);
  const std::vector<one_fault::Fault> &faults = one_fault::utf8_faults();
  if (kind < faults.size()) {
    size_t cut = at;  // between characters, so that the fault is the only one
    while (cut > 0 && cut < text.size() && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80) --cut;
    text.insert(cut, faults[kind].bytes);
  } else if (at < text.size() && kind < 0xC0) {
    text[at] = static_cast<char>(kind == faults.size() ? 0x80 : kind);
  } else if (at < text.size()) {
    text.erase(at, 1);
  }
  return text;
}

// The block of the one-fault texts: two vectors of the widest target this processor runs, the
// widest step a kernel takes.
inline size_t one_fault_block() {
  static const size_t block = [] {
    const size_t vector = marlet_kernels::vector_bytes();
    return vector > 1 ? 2 * vector : one_fault::block_bytes;
  }();
  return block;
}

// Valid text with one fault (or a valid edge form) at an exact place: raw's first byte chooses
// the kinds of four blocks (one_fault_block), the second the fault, the third its byte in the
// second or third block, and the rest seeds the characters. The text lies at offset from a
// boundary.
inline std::string placed_fault_text(const std::string &raw, unsigned offset) {
  if (raw.size() < 3) return {};
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(raw[i]); };
  std::array<one_fault::BlockKind, 4> kinds;
  for (size_t k = 0; k < kinds.size(); ++k) {
    kinds[k] = one_fault::all_block_kinds[(byte(0) >> (2 * k) & 3) % 3];
  }
  const std::vector<one_fault::Fault> &faults = one_fault::utf8_faults();
  const one_fault::Fault &f = faults[byte(1) % faults.size()];
  const size_t block = one_fault_block();
  const size_t position = byte(2) % (2 * block);
  std::seed_seq seed(raw.begin() + 3, raw.end());
  std::mt19937 rng(seed);
  return one_fault::text_with_fault(offset % block, position, f, kinds, raw.size() % 200, rng,
                                    block);
}

// A copy at offset past a 64-byte boundary, ending where its heap block ends (with a
// terminator after it when asked), so that AddressSanitizer sees a read past the end.
class PlacedText {
 public:
  PlacedText(const std::string &text, unsigned offset, bool terminated) {
    const size_t bytes = offset + text.size() + (terminated ? 1 : 0);
    block_.reset(static_cast<uint8_t *>(::operator new(bytes != 0 ? bytes : 1, alignment)));
    data_ = block_.get() + offset;
    std::memcpy(data_, text.data(), text.size());
    if (terminated) data_[text.size()] = 0;
  }
  const uint8_t *data() const { return data_; }

 private:
  static constexpr std::align_val_t alignment{64};
  struct Release {
    void operator()(uint8_t *p) const { ::operator delete(p, alignment); }
  };
  std::unique_ptr<uint8_t, Release> block_;
  uint8_t *data_ = nullptr;
};

// The kernel targets this processor runs, best first; the first call says on standard error
// which ran and which could not.
inline const std::vector<int64_t> &runnable_targets() {
  static const std::vector<int64_t> targets = [] {
    std::vector<int64_t> runnable;
    for (int64_t target : kernel_targets::compiled()) {
      if (kernel_targets::supported(target)) runnable.push_back(target);
    }
    std::fprintf(stderr, "%s\n", kernel_targets::summary().c_str());
    return runnable;
  }();
  return targets;
}

// Reports a disagreement with the text that caused it and stops, so that the fuzzer keeps the
// input.
[[noreturn]] inline void disagreement(const char *what, const std::string &text) {
  std::fprintf(stderr, "%s for %zu bytes:", what, text.size());
  for (unsigned char b : text) std::fprintf(stderr, " %02x", b);
  std::fprintf(stderr, "\n");
  std::abort();
}

}  // namespace fuzz_support
