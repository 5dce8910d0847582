#pragma once

// Which vector kernels this processor and its operating system can run. Read with cpuid and
// xgetbv directly: the compiler's own feature probe relies on a load-time constructor, which our
// libraries must not have. Callers cache the answer themselves (first use, atomic pointer).

#include <cpuid.h>
#include <stdint.h>

namespace marlet_common {

enum class simd_level : int { scalar = 0, sse2 = 1, avx2 = 2 };

inline simd_level detect_simd_level() {
#if defined(MARLET_FORCE_SCALAR)
  return simd_level::scalar;
#else
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return simd_level::sse2;  // x86-64 has SSE2
  const bool osxsave = (ecx & (1u << 27)) != 0;
  const bool avx = (ecx & (1u << 28)) != 0;
  if (!osxsave || !avx) return simd_level::sse2;
  unsigned xcr0_lo = 0, xcr0_hi = 0;
  __asm__("xgetbv" : "=a"(xcr0_lo), "=d"(xcr0_hi) : "c"(0));
  if ((xcr0_lo & 0x6u) != 0x6u) return simd_level::sse2;  // the OS saves no YMM state
  if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return simd_level::sse2;
  return (ebx & (1u << 5)) != 0 ? simd_level::avx2 : simd_level::sse2;
#endif
}

}  // namespace marlet_common
