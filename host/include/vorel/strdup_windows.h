#pragma once

#include <vorel/host_export.h>

VOREL_EXTERN_C_BEGIN

/* Returns a new host block (heap.h) holding a copy of the NUL-terminated text, or null when
 * memory is exhausted or text is null. Release it with MyHeapFree. */
VOREL_HOST_API char *strdup_windows(const char *text) VOREL_NOEXCEPT;

VOREL_EXTERN_C_END
