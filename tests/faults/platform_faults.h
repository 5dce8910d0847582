#pragma once

// Failures injected into the code-page and BSTR services, so that every fallback of their
// callers can be reached, and a count of the BSTRs not yet released. The test program's own
// definitions of the services see every call first, fail the armed one and hand the others on
// to the platform library. Each injection is one-shot and counts calls from every thread.

// Makes the nth SysAllocStringLen call from now return null (1 = the next one). 0 disarms.
void wincompat_fail_string_alloc(unsigned long nth) noexcept;

// Makes the nth MultiByteToWideChar call from now return 0, size queries included. 0 disarms.
void wincompat_fail_multibyte_to_wide(unsigned long nth) noexcept;

// Makes the nth WideCharToMultiByte call from now return 0, size queries included. 0 disarms.
void wincompat_fail_wide_to_multibyte(unsigned long nth) noexcept;

// Disarms every injected failure.
void wincompat_fail_none() noexcept;

// Number of strings from SysAllocStringLen not yet released with SysFreeString.
unsigned long wincompat_live_string_count() noexcept;
