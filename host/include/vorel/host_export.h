#pragma once

/* What every header of the host shares, so that each compiles on its own, as C (C89 and later)
 * and as C++: the mark on the host library's interface, C linkage for C++ includers, the promise
 * to C++ callers that no exception leaves the interface, and a compile-time check of the records'
 * layout. */

#if defined(__GNUC__)
#define VOREL_HOST_API __attribute__((visibility("default")))
#else
#define VOREL_HOST_API
#endif

#ifdef __cplusplus
#define VOREL_EXTERN_C_BEGIN extern "C" {
#define VOREL_EXTERN_C_END }
#define VOREL_NOEXCEPT noexcept
#else
#define VOREL_EXTERN_C_BEGIN
#define VOREL_EXTERN_C_END
#define VOREL_NOEXCEPT
#endif

/* Every includer checks the layout, C89 and C99 included, which have no static assertion of its
 * own: there a failed check is an array of negative size. */
#if defined(__cplusplus)
#define VOREL_LAYOUT_CHECK(condition, message) static_assert(condition, message)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define VOREL_LAYOUT_CHECK(condition, message) _Static_assert(condition, message)
#else
#define VOREL_LAYOUT_CHECK(condition, message) VOREL_LAYOUT_CHECK_NAMED(condition, __COUNTER__)
#define VOREL_LAYOUT_CHECK_NAMED(condition, counter) VOREL_LAYOUT_CHECK_TYPE(condition, counter)
#define VOREL_LAYOUT_CHECK_TYPE(condition, counter) \
  typedef char vorel_layout_check_##counter[(condition) ? 1 : -1]
#endif
