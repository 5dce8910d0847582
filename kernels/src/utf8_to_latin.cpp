// utftolatin's kernel, compiled for every target, and the dispatch to the best of them: runs of
// ASCII and of two-byte characters a vector at a time, everything else by the state machine.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "utf8_to_latin.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <marlet_common/utf8_bytes.h>
#include <marlet_kernels/kernels.h>

#include "target_ops-inl.h"
#include "two_byte_vector-inl.h"
#include "utf8_to_latin_runs.h"
#include "utf8_to_latin_state_machine.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET != HWY_SCALAR

// A run takes every two-byte character (leads C2..DF): utftolatin writes each as the low byte
// of its value.
struct EveryTwoByteLetter {
  static constexpr int8_t lead_end = static_cast<int8_t>(0x9E);
  static constexpr bool refuses_some = false;
};

size_t decode_runs(const uint8_t *in, size_t length, size_t start, uint8_t *out, size_t *written) {
  const D d;
  const size_t n = hn::Lanes(d);
  RunPosition at{start, *written, 0};
  // Two vectors at a time: copied when they are ASCII, else taken one by one without further
  // tests, which text with an accent every few words would mispredict.
  while (length - at.i >= 2 * n) {
    const V a = hn::LoadU(d, in + at.i);
    const V b = hn::LoadU(d, in + at.i + n);
    if (at.after_lead == 0 && all_ascii(hn::Or(a, b))) {
      hn::StoreU(a, d, out + at.w);
      hn::StoreU(b, d, out + at.w + n);
      // Moving on by a little less the first time aligns the output for the stores that
      // follow: stores that straddle cache lines would halve the speed of a copy.
      const size_t step = 2 * n - (reinterpret_cast<uintptr_t>(out + at.w) & (n - 1));
      at.i += step;
      at.w += step;
      // The text has turned to ASCII: four vectors at a time while it lasts.
      while (length - at.i >= 4 * n) {
        const uint8_t *p = in + at.i;
        const V c = hn::LoadU(d, p), e = hn::LoadU(d, p + n), f = hn::LoadU(d, p + 2 * n),
                g = hn::LoadU(d, p + 3 * n);
        if (!all_ascii(hn::Or(hn::Or(c, e), hn::Or(f, g)))) break;
        uint8_t *o = out + at.w;
        hn::StoreU(c, d, o);
        hn::StoreU(e, d, o + n);
        hn::StoreU(f, d, o + 2 * n);
        hn::StoreU(g, d, o + 3 * n);
        at.i += 4 * n;
        at.w += 4 * n;
      }
      continue;
    }
    if (!take_two_byte_vector<EveryTwoByteLetter>(d, in, a, out, at) ||
        !take_two_byte_vector<EveryTwoByteLetter>(d, in, b, out, at)) {
      return *written = at.w, at.i;
    }
  }
  if (length - at.i >= n &&
      !take_two_byte_vector<EveryTwoByteLetter>(d, in, hn::LoadU(d, in + at.i), out, at)) {
    return *written = at.w, at.i;
  }
  // A lead left waiting is the state machine's, in lead position.
  *written = at.w;
  return at.i - at.after_lead;
}

size_t utf8_to_latin_target(const uint8_t *in, size_t length, uint8_t *out) {
  // A lambda, whose type names the decoder, so that it inlines into the driver.
  const auto runs = [](const uint8_t *text, size_t size, size_t start, uint8_t *to,
                       size_t *written) { return decode_runs(text, size, start, to, written); };
  return utf8_to_latin_in_runs(in, length, out, runs, hn::Lanes(D()));
}

#else

// One lane a vector gains nothing over the state machine.
size_t utf8_to_latin_target(const uint8_t *in, size_t length, uint8_t *out) {
  return utf8_to_latin_plain(in, length, out);
}

#endif

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(utf8_to_latin_target);

size_t utf8_to_latin(const uint8_t *in, size_t length, uint8_t *out) {
  if (length < short_text_bytes) {
    // ASCII and complete two-byte sequences in a plain loop, the rest by the state machine from
    // where the loop stopped, in lead position: both give one byte, the low 8 bits of the value,
    // for each of those.
    size_t i = 0, written = 0;
    while (i < length) {
      const unsigned lead = in[i];
      if (lead < 0x80) {
        out[written++] = static_cast<uint8_t>(lead);
        ++i;
      } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < length &&
                 marlet_utf8::is_continuation(in[i + 1])) {
        out[written++] = static_cast<uint8_t>(lead << 6 | (in[i + 1] & 0x3Fu));
        i += 2;
      } else {
        break;
      }
    }
    if (i == length) return written;
    return utf8_to_latin_state_machine(in, length, i, length, out, &written) == copy_whole_input
               ? copy_whole_input
               : written;
  }
  return HWY_DYNAMIC_DISPATCH(utf8_to_latin_target)(in, length, out);
}

}  // namespace marlet_kernels
#endif
