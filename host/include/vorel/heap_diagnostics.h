#pragma once

/* Diagnostics of the host allocator, for the host program (vorel --leak-report) and for tests: a
 * record of every live block with the file and line that asked for it. With tracking off,
 * MyHeapAlloc costs about what malloc does. */

#include <stddef.h>
#include <stdio.h>

#include <vorel/host_export.h>

VOREL_EXTERN_C_BEGIN

/* Starts or stops recording live blocks (new blocks are then filled with the byte 0xA5). Turning it
 * on forgets earlier records; blocks made while it was off are not known to it, and releasing them
 * is fine. */
VOREL_HOST_API void vorel_heap_set_tracking(int on) VOREL_NOEXCEPT;

/* Number of recorded blocks not yet released, and their total size in bytes. */
VOREL_HOST_API size_t vorel_heap_live_blocks(void) VOREL_NOEXCEPT;
VOREL_HOST_API size_t vorel_heap_live_bytes(void) VOREL_NOEXCEPT;

/* Writes one line per live block ("file:line: N bytes") to out; returns the number of blocks. */
VOREL_HOST_API size_t vorel_heap_report_leaks(FILE *out) VOREL_NOEXCEPT;

VOREL_EXTERN_C_END
