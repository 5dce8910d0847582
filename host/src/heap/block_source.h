#pragma once

// Where the host's blocks come from. A string matrix of a million elements asks for a block per
// element and releases them all together, which glibc's allocator meets by merging freed blocks
// over and over; an allocator made for many small blocks keeps them in pages of one size instead.
// The choice is the build's (MARLET_HOST_HEAP) and binds only the host's own requests: the C
// library's malloc stays the process's, and serves the host's large blocks.

#include <cstddef>

namespace vorel_heap {

// A block of at least one byte, or null. Released only by release_block.
void *take_block(std::size_t size) noexcept;
void release_block(void *block) noexcept;

}  // namespace vorel_heap
