#pragma once

// Transparent huge pages for large blocks: a block of huge_page_block_bytes or more is advised
// to take them, when the system lets a program ask. A decision per block: nothing else of the
// process changes.

#include <cstddef>

namespace marlet_common {

inline constexpr size_t huge_page_block_bytes = size_t{4} << 20;

#if defined(_WIN32)
// Windows' large pages need a privilege that a host process does not hold: no advice there.
inline void advise_huge_pages(void *, size_t) noexcept {}
#else

// Advises the whole pages inside block (size bytes) to take huge pages, if size is at least
// huge_page_block_bytes and the system's setting is "madvise" or "always".
void advise_huge_pages_of_large_block(void *block, size_t size) noexcept;
// The size is tested where the call is: nearly every block is small, and costs no call then.
inline void advise_huge_pages(void *block, size_t size) noexcept {
  if (size >= huge_page_block_bytes) advise_huge_pages_of_large_block(block, size);
}

// Whether the system's setting lets advice take effect; read once, on first use.
bool huge_pages_available() noexcept;
#endif

}  // namespace marlet_common
