#pragma once

// Marks a function as part of a shared library's interface; everything else stays hidden.
#define MARLET_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
#define MARLET_EXTERN_C_BEGIN extern "C" {
#define MARLET_EXTERN_C_END }
#else
#define MARLET_EXTERN_C_BEGIN
#define MARLET_EXTERN_C_END
#endif

// A C interface function that never lets an exception out; C++ callers may rely on it.
#ifdef __cplusplus
#define MARLET_NOEXCEPT noexcept
#else
#define MARLET_NOEXCEPT
#endif
