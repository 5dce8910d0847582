#pragma once

// Failures injected into the host allocator's requests, so that every out-of-memory path can be
// reached on purpose. Every request from any module passes through the test program's
// MyHeapAlloc first, which fails the armed one and hands the others on to the host.
//
// A filter matches the base name of the request's file without its extension, or the whole
// name: "utftolatin" matches ".../library/src/utftolatin.cpp".

// Makes the nth request from now fail (1 = the next one), counting only requests whose file
// matches file_filter when that is not null. Only that one request fails. n = 0 disarms.
void vorel_heap_fail_nth(unsigned long n, const char *file_filter);

// Makes every request whose file matches the filter fail until disarmed (null disarms).
void vorel_heap_fail_file(const char *file_filter);

// Disarms every injected failure.
void vorel_heap_fail_none();

// Requests made since the process started, and those that failed by injection.
unsigned long vorel_heap_requests();
unsigned long vorel_heap_injected_failures();
