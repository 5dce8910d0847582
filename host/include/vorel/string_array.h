#pragma once

#include <vorel/host_export.h>

VOREL_EXTERN_C_BEGIN

/* Releases entries 0 to n-1 of an array of host string blocks, then the array block itself.
 * Entries from n onward are not read. n may be 0; a null array is ignored. */
VOREL_HOST_API void freeArrayOfString(char **array, int n) VOREL_NOEXCEPT;

VOREL_EXTERN_C_END
