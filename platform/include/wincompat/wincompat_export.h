#pragma once

/* What every header of the platform layer shares, so that each compiles on its own, as C (C89 and
 * later) and as C++: the mark on the library's interface, C linkage for C++ includers, and the
 * promise to C++ callers that no exception leaves the interface. */

#if defined(__GNUC__)
#define WINCOMPAT_API __attribute__((visibility("default")))
#else
#define WINCOMPAT_API
#endif

#ifdef __cplusplus
#define WINCOMPAT_EXTERN_C_BEGIN extern "C" {
#define WINCOMPAT_EXTERN_C_END }
#define WINCOMPAT_NOEXCEPT noexcept
#else
#define WINCOMPAT_EXTERN_C_BEGIN
#define WINCOMPAT_EXTERN_C_END
#define WINCOMPAT_NOEXCEPT
#endif
