#pragma once

// The host allocator. Every block that passes between the host and a module, or between two
// modules, comes from here; each request and release names the source file and line that made
// it, which the host uses for its leak report (heap_diagnostics.h).

#include <stddef.h>

#include <vorel/host_export.h>

VOREL_EXTERN_C_BEGIN

// Returns a block of at least size bytes (uninitialised), or null when memory is exhausted.
// A request of 0 bytes still returns a distinct block. Safe from any thread.
VOREL_HOST_API void *MyHeapAlloc(size_t size, const char *file, int line);

// Releases a block from MyHeapAlloc or strdup_windows. Null is ignored.
VOREL_HOST_API void MyHeapFree(void *block, const char *file, int line);

VOREL_EXTERN_C_END

// Callers name themselves through these so that the file and line are always the call's own.
#define VOREL_ALLOC(size) MyHeapAlloc((size), __FILE__, __LINE__)
#define VOREL_FREE(block) MyHeapFree((block), __FILE__, __LINE__)
