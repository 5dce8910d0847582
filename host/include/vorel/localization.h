#pragma once

#include <vorel/host_export.h>

VOREL_EXTERN_C_BEGIN

/* Nonzero when the NUL-terminated text is well-formed UTF-8 as Unicode defines it (no overlong
 * forms, no surrogates, nothing above U+10FFFF); ASCII and the empty text are well-formed.
 * Zero for null. */
VOREL_HOST_API int IsValidUTF8(const char *text) VOREL_NOEXCEPT;

VOREL_EXTERN_C_END
