#pragma once

// Failures injected into the host allocator's requests, so that every out-of-memory path can be
// reached on purpose. Every request from any module passes through the test program's
// MyHeapAlloc first, which fails the armed one and hands the others on to the host.
//
// A filter matches the base name of the request's file without its extension, or the whole
// name: "utftolatin" matches ".../library/src/utftolatin.cpp" and "utftolatin".

// Makes the nth request from now fail (1 = the next one), counting only requests whose file
// matches file_filter when that is not null. Only that one request fails. n = 0 disarms, and so
// does a filter that cannot be stored for want of memory.
void vorel_heap_fail_nth(unsigned long n, const char *file_filter) noexcept;

// Makes every request whose file matches the filter fail until disarmed (null disarms; so does
// a filter that cannot be stored for want of memory).
void vorel_heap_fail_file(const char *file_filter) noexcept;

// Disarms every injected failure.
void vorel_heap_fail_none() noexcept;

// Calls hook on the failing thread each time an injected failure refuses a request, with the
// request's file and line, just before MyHeapAlloc returns null. No lock is held then, so the
// hook may read the host's records (vorel_heap_report_leaks) and see what was live at that
// moment. The hook must not throw. Null removes it.
typedef void (*vorel_heap_failure_hook)(const char *file, int line, void *user);
void vorel_heap_on_injected_failure(vorel_heap_failure_hook hook, void *user) noexcept;

// Requests made since the process started, and those that failed by injection.
unsigned long vorel_heap_requests() noexcept;
unsigned long vorel_heap_injected_failures() noexcept;
