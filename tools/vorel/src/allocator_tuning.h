#pragma once

namespace vorel {

// The host program's own choice for the C library's allocator, made once at the start of main:
// keep up to 1 GiB of released memory for later requests, and map no block below 1 GiB afresh.
// Process-wide, so it belongs to the program, never to a library it loads.
void keep_released_memory();

// The program's other choice: glibc's fast bins off, so that a released block is merged with its
// free neighbours at once. Kept unmerged, the blocks of a matrix of a million strings are all
// merged whenever a large block is asked for or released, over and over.
void merge_released_blocks();

}  // namespace vorel
