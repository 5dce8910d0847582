#pragma once

#include <vorel/host_export.h>

MARLET_EXTERN_C_BEGIN

// Returns a new host block (heap.h) holding a copy of the NUL-terminated text, or null when
// memory is exhausted or text is null. Release it with MyHeapFree.
VOREL_HOST_API char *strdup_windows(const char *text) MARLET_NOEXCEPT;

MARLET_EXTERN_C_END
