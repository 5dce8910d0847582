#pragma once

// Hooks for tests of the code that calls these services: failures injected on purpose, so that
// every fallback path can be reached, and a count of strings not yet released. Each injection is
// one-shot and counts calls from every thread.

#include <wincompat/wincompat_export.h>

MARLET_EXTERN_C_BEGIN

// Makes the nth SysAllocStringLen call from now return null (1 = the next one). 0 disarms.
WINCOMPAT_API void wincompat_fail_string_alloc(unsigned long nth) MARLET_NOEXCEPT;

// Makes the nth MultiByteToWideChar call from now return 0, size queries included. 0 disarms.
WINCOMPAT_API void wincompat_fail_multibyte_to_wide(unsigned long nth) MARLET_NOEXCEPT;

// Makes the nth WideCharToMultiByte call from now return 0, size queries included. 0 disarms.
WINCOMPAT_API void wincompat_fail_wide_to_multibyte(unsigned long nth) MARLET_NOEXCEPT;

// Disarms every injected failure.
WINCOMPAT_API void wincompat_fail_none(void) MARLET_NOEXCEPT;

// Number of strings from SysAllocStringLen not yet released with SysFreeString.
WINCOMPAT_API unsigned long wincompat_live_string_count(void) MARLET_NOEXCEPT;

MARLET_EXTERN_C_END
