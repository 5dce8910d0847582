#pragma once

// The kernels that read a C string in whole aligned vectors read past its end: an aligned vector
// never leaves the string's page, so the read cannot fault, and the bytes past the end are never
// used. AddressSanitizer and ThreadSanitizer track single bytes and would report them, as they
// would the C library's strlen; so under either (MARLET_SANITIZED_READS) those kernels find the
// end first and read nothing past it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MARLET_SANITIZED_READS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MARLET_SANITIZED_READS 1
#endif
#endif
