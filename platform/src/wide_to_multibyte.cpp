#include <climits>

#include <wincompat/codepage.h>

#include "conversion_kernels.h"
#include "fault_injection.h"
#include "utf16_to_utf8_step.h"

namespace {

struct measured {
  size_t units;  // through the zero unit
  size_t bytes;  // of their UTF-8
};

// Length -1: finds the zero unit and sizes the units before it in one pass, a chunk at a time,
// so that each chunk is sized while the search has just brought it into the cache.
measured measure_through_zero(const wincompat::conversion_kernels &kernels, LPCWSTR wide) {
  constexpr size_t chunk = 4096;  // units: 8 KiB
  measured total{0, 0};
  for (;;) {
    const LPCWSTR next = wide + total.units;
    const size_t before_zero = kernels.utf16_length(next, chunk);
    if (before_zero < chunk) {
      total.units += before_zero + 1;
      total.bytes += kernels.utf16_to_utf8_size(next, before_zero + 1);
      return total;
    }
    // A high surrogate last in the chunk may pair with the first unit of the next one.
    const size_t taken = wincompat::is_high_surrogate(next[chunk - 1]) ? chunk - 1 : chunk;
    total.units += taken;
    total.bytes += kernels.utf16_to_utf8_size(next, taken);
  }
}

}  // namespace

extern "C" int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int length,
                                   LPSTR text, int size, LPCSTR default_char, LPBOOL used_default) {
  using namespace wincompat;
  if (take_injected_fault(fault_point::wide_to_multibyte)) return 0;
  // UTF-8 is the only target; like Windows, it takes no default character.
  if (code_page != CP_UTF8 || flags != 0 || default_char != nullptr || used_default != nullptr ||
      wide == nullptr || length == 0 || length < -1 || size < 0 || (size > 0 && text == nullptr)) {
    return 0;
  }
  const conversion_kernels &kernels = active_conversion_kernels();
  const measured input =
      length == -1 ? measure_through_zero(kernels, wide)
                   : measured{static_cast<size_t>(length),
                              kernels.utf16_to_utf8_size(wide, static_cast<size_t>(length))};
  if (input.bytes > INT_MAX) return 0;
  if (size == 0) return static_cast<int>(input.bytes);
  if (input.bytes > static_cast<size_t>(size)) return 0;  // nothing is written then
  kernels.utf16_to_utf8_encode(wide, input.units, text);
  return static_cast<int>(input.bytes);
}
