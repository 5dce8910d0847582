#pragma once

/* The host allocator. Every block that passes between the host and a module, or between two
 * modules, comes from here; each request and release names the source file and line that made
 * it, which the host uses for its leak report (heap_diagnostics.h). */

#include <stddef.h>

#include <vorel/host_export.h>

VOREL_EXTERN_C_BEGIN

/* Returns a block of at least size bytes (uninitialised), or null when memory is exhausted.
 * A request of 0 bytes still returns a distinct block. Safe from any thread. */
VOREL_HOST_API void *MyHeapAlloc(size_t size, const char *file, int line) VOREL_NOEXCEPT;

/* Releases a block from MyHeapAlloc or strdup_windows. Null is ignored. */
VOREL_HOST_API void MyHeapFree(void *block, const char *file, int line) VOREL_NOEXCEPT;

VOREL_EXTERN_C_END

/* The name a source file goes by in the allocator's records: a bare name, never a build path,
 * which would be written into the binary. A file chooses its own by defining VOREL_SOURCE_NAME
 * before its first include (#define VOREL_SOURCE_NAME "utftolatin"); otherwise its base file
 * name serves. */
#ifndef VOREL_SOURCE_NAME
#ifdef __FILE_NAME__
#define VOREL_SOURCE_NAME __FILE_NAME__
#else
#define VOREL_SOURCE_NAME __FILE__
#endif
#endif

/* Callers name themselves through these so that the file and line are always the call's own. */
#define VOREL_ALLOC(size) MyHeapAlloc((size), VOREL_SOURCE_NAME, __LINE__)
#define VOREL_FREE(block) MyHeapFree((block), VOREL_SOURCE_NAME, __LINE__)
