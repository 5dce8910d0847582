#pragma once

#include <vorel/host_export.h>

MARLET_EXTERN_C_BEGIN

// Releases entries 0 to n-1 of an array of host string blocks, then the array block itself.
// Entries from n onward are not read. n may be 0; a null array is ignored.
VOREL_HOST_API void freeArrayOfString(char **array, int n) MARLET_NOEXCEPT;

MARLET_EXTERN_C_END
