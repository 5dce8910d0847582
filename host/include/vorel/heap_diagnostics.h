#pragma once

// Diagnostics of the host allocator, for the host program and for tests: a record of every live
// block with the file and line that asked for it, and failures injected on purpose so that every
// out-of-memory path can be reached. With tracking and injection off, MyHeapAlloc costs about
// what malloc does.

#include <stddef.h>
#include <stdio.h>

#include <vorel/host_export.h>

MARLET_EXTERN_C_BEGIN

// Starts or stops recording live blocks (new blocks are then filled with the byte 0xA5). Turning it
// on forgets earlier records; blocks made while it was off are not known to it, and releasing them
// is fine.
VOREL_HOST_API void vorel_heap_set_tracking(int on) MARLET_NOEXCEPT;

// Number of recorded blocks not yet released, and their total size in bytes.
VOREL_HOST_API size_t vorel_heap_live_blocks(void) MARLET_NOEXCEPT;
VOREL_HOST_API size_t vorel_heap_live_bytes(void) MARLET_NOEXCEPT;

// Writes one line per live block ("file:line: N bytes") to out; returns the number of blocks.
VOREL_HOST_API size_t vorel_heap_report_leaks(FILE *out) MARLET_NOEXCEPT;

// Makes the nth request from now fail (1 = the next one), counting only requests whose file
// matches file_filter when that is not null. Only that one request fails. n = 0 disarms, and so
// does a filter that cannot be stored for want of memory.
// A filter matches the base name of the request's file without its extension, or the whole
// name: "utftolatin" matches ".../library/src/utftolatin.cpp".
VOREL_HOST_API void vorel_heap_fail_nth(unsigned long n, const char *file_filter) MARLET_NOEXCEPT;

// Makes every request whose file matches the filter fail until disarmed (null disarms; so does
// a filter that cannot be stored for want of memory).
VOREL_HOST_API void vorel_heap_fail_file(const char *file_filter) MARLET_NOEXCEPT;

// Disarms every injected failure.
VOREL_HOST_API void vorel_heap_fail_none(void) MARLET_NOEXCEPT;

// Calls hook on the failing thread each time an injected failure refuses a request, with the
// request's file and line, just before MyHeapAlloc returns null. The allocator's lock is not
// held then, so the hook may read the records (vorel_heap_report_leaks) and see what was live
// at that moment. The hook must not throw. Null removes it.
typedef void (*vorel_heap_failure_hook)(const char *file, int line, void *user);
VOREL_HOST_API void vorel_heap_on_injected_failure(vorel_heap_failure_hook hook,
                                                   void *user) MARLET_NOEXCEPT;

// Requests made since the process started, and those that failed by injection.
VOREL_HOST_API unsigned long vorel_heap_requests(void) MARLET_NOEXCEPT;
VOREL_HOST_API unsigned long vorel_heap_injected_failures(void) MARLET_NOEXCEPT;

MARLET_EXTERN_C_END
