#pragma once

namespace vorel {

// The host program's own choice for the C library's allocator, made once at the start of main:
// keep up to 1 GiB of released memory for later requests, and map no block below 1 GiB afresh.
// Process-wide, so it belongs to the program, never to a library it loads.
void keep_released_memory();

}  // namespace vorel
