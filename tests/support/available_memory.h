#pragma once

// What the kernel thinks it can still hand out, for tests that need gigabytes and skip
// themselves on a machine that is short of them.

#include <fstream>
#include <string>

namespace marlet_test {

// MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
inline unsigned long long available_memory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key, unit;
  unsigned long long kib = 0;
  while (meminfo >> key >> kib >> unit) {
    if (key == "MemAvailable:") return kib * 1024;
  }
  return 0;
}

}  // namespace marlet_test
