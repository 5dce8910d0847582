#pragma once

// Marks a function that reads a string in whole aligned blocks, the last of which may reach past
// the string's end: an aligned block never leaves the string's page, so the read cannot fault,
// and the bytes past the end are never used. AddressSanitizer and ThreadSanitizer track single
// bytes and would report them, as they would the C library's strlen; so both keep out. A helper
// that such a function inlines needs the mark too: compilers do not inline a function into one
// with other sanitizer settings, and it would be instrumented on its own.
#define MARLET_READS_PAST_END __attribute__((no_sanitize("address", "thread")))
