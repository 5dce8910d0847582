// Host blocks and BSTR strings of 4 MiB and more are advised to take transparent huge pages, when
// the system lets a program ask; smaller ones are left alone. A program of its own, so that the C
// library's allocator hands out fresh mappings of its defaults.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <vorel/heap.h>
#include <wincompat/oleauto.h>

namespace {

// The system's setting, the word in brackets of "always [madvise] never"; empty without one.
std::string huge_page_setting() {
  std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string line;
  std::getline(file, line);
  const size_t open = line.find('['), close = line.find(']');
  if (open == std::string::npos || close == std::string::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

// The VmFlags of the mapping that holds address, from /proc/self/smaps; empty if none does.
std::string flags_of_mapping_with(const void *address) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    unsigned long start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2 && line.find(':') > 8) {
      inside = at >= start && at < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return {};
}

bool advised(const std::string &flags) {
  return flags.find(" hg") != std::string::npos;
}

constexpr size_t four_mib = size_t{4} << 20;

bool system_takes_advice() {
  const std::string setting = huge_page_setting();
  return setting == "madvise" || setting == "always";
}

// Inside a block just below 4 MiB and one of 4 MiB, their mappings' flags: only the second is
// advised.
void expect_only_the_large_one_advised(const char *inside_below, const char *inside_large) {
  const std::string below_flags = flags_of_mapping_with(inside_below);
  const std::string large_flags = flags_of_mapping_with(inside_large);
  ASSERT_FALSE(large_flags.empty()) << "no mapping holds the block";
  EXPECT_TRUE(advised(large_flags)) << large_flags;
  EXPECT_FALSE(advised(below_flags)) << below_flags;
}

TEST(HugePages, OnlyBlocksOfFourMiBAndMoreAreAdvised) {
  if (!system_takes_advice()) GTEST_SKIP() << "transparent huge pages are not asked for here";
  // Both come from mappings of their own (glibc maps requests this large afresh by default).
  char *below = static_cast<char *>(VOREL_ALLOC(four_mib - 4096));
  char *large = static_cast<char *>(VOREL_ALLOC(four_mib));
  ASSERT_NE(below, nullptr);
  ASSERT_NE(large, nullptr);
  expect_only_the_large_one_advised(below + (four_mib - 4096) / 2, large + four_mib / 2);
  VOREL_FREE(large);
  VOREL_FREE(below);
}

// The temporary UTF-16 copy of a long Latin text is one of these.
TEST(HugePages, OnlyStringsOfFourMiBAndMoreAreAdvised) {
  if (!system_takes_advice()) GTEST_SKIP() << "transparent huge pages are not asked for here";
  constexpr UINT below_units = (four_mib - 4096) / sizeof(WCHAR) - 16;
  constexpr UINT large_units = four_mib / sizeof(WCHAR);
  BSTR below = SysAllocStringLen(nullptr, below_units);
  BSTR large = SysAllocStringLen(nullptr, large_units);
  ASSERT_NE(below, nullptr);
  ASSERT_NE(large, nullptr);
  expect_only_the_large_one_advised(reinterpret_cast<const char *>(below + below_units / 2),
                                    reinterpret_cast<const char *>(large + large_units / 2));
  SysFreeString(large);
  SysFreeString(below);
}

}  // namespace
