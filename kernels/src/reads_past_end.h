#pragma once

// Marks a function that reads a string in whole aligned blocks, the last of which may reach past
// the string's end: an aligned block never leaves the string's page, so the read cannot fault,
// and the bytes past the end are never used. AddressSanitizer and ThreadSanitizer track single
// bytes and would report them, as they would the C library's strlen; so both keep out. A helper
// that such a function inlines needs the mark too: compilers do not inline a function into one
// with other sanitizer settings, and it would be instrumented on its own.
#define MARLET_READS_PAST_END __attribute__((no_sanitize("address", "thread")))

// Under AddressSanitizer or ThreadSanitizer those reads take another route: a build without
// optimisation leaves Highway's loads out of line, where the mark above does not reach, so a
// sanitized build finds the end first and reads nothing past it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MARLET_SANITIZED_READS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MARLET_SANITIZED_READS 1
#endif
#endif
