#include <marlet_common/huge_pages.h>

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace marlet_common {
namespace {

enum class Availability : int { unknown, yes, no };

// Read on first use, never at load time; threads that race on it read the same answer.
constinit std::atomic<Availability> huge_pages{Availability::unknown};

// The setting is shown as "always [madvise] never", the chosen word in brackets.
bool setting_allows_advice() {
  std::FILE *file = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "re");
  if (file == nullptr) return false;
  char line[128] = {};
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  return read &&
         (std::strstr(line, "[madvise]") != nullptr || std::strstr(line, "[always]") != nullptr);
}

}  // namespace

bool huge_pages_available() noexcept {
  Availability known = huge_pages.load(std::memory_order_relaxed);
  if (known == Availability::unknown) {
    known = setting_allows_advice() ? Availability::yes : Availability::no;
    huge_pages.store(known, std::memory_order_relaxed);
  }
  return known == Availability::yes;
}

void advise_huge_pages_of_large_block(void *block, size_t size) noexcept {
  if (block == nullptr || size < huge_page_block_bytes || !huge_pages_available()) return;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + page - 1) / page * page;
  const uintptr_t end = (start + size) / page * page;
  // Advice only: a kernel that refuses it leaves the block as it was.
  if (end > first) madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace marlet_common
