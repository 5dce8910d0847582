/*
 * Maps three adjacent pages and takes all access away from the outer two, leaving the middle one
 * for data. Setup that fails aborts the program, so a constructed object has both guards in place
 * until its destructor unmaps them.
 */
#pragma once

// One readable and writable page between two that cannot be read, so that a read of a byte
// outside it faults.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(_WIN32)  // the same pages through Windows' own calls
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

class GuardedPages {
 public:
  GuardedPages() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    page_ = info.dwPageSize;
    void *map = VirtualAlloc(nullptr, 3 * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    // VirtualProtect fails without a place to store the previous protection, so old is passed
    // although it is not read.
    DWORD old = 0;
    if (map == nullptr || !VirtualProtect(map, page_, PAGE_NOACCESS, &old) ||
        !VirtualProtect(static_cast<uint8_t *>(map) + 2 * page_, page_, PAGE_NOACCESS, &old)) {
      std::abort();
    }
#else
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void *map =
        mmap(nullptr, 3 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) std::abort();
    auto *pages = static_cast<uint8_t *>(map);
    if (mprotect(pages, page_, PROT_NONE) != 0 ||
        mprotect(pages + 2 * page_, page_, PROT_NONE) != 0) {
      std::abort();
    }
#endif
    map_ = static_cast<uint8_t *>(map);
  }
  ~GuardedPages() {
#if defined(_WIN32)
    // MEM_RELEASE requires size 0 and the address VirtualAlloc returned, which is why map_ keeps
    // the start of the first guard.
    VirtualFree(map_, 0, MEM_RELEASE);
#else
    munmap(map_, 3 * page_);
#endif
  }
  // A copy would release the same pages a second time.
  GuardedPages(const GuardedPages &) = delete;
  GuardedPages &operator=(const GuardedPages &) = delete;

  // To catch a read past n bytes, place them at readable() + page_bytes() - n: with 4096-byte
  // pages, 16 bytes go at offset 4080.
  uint8_t *readable() const {
    return map_ + page_;
  }
  size_t page_bytes() const {
    return page_;
  }

 private:
  size_t page_ = 0;
  uint8_t *map_ = nullptr;
};
