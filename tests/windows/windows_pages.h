#pragma once

// The ten single-byte pages that can be a Windows system's active ANSI code page, and Windows'
// decoding of their high bytes as
// platform/data/windows_mbtable.txt records it, read here on their own so that the tests share
// nothing with what they check.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace windows_pages {

// Their numbers (windows_pages.cmake gives the locale that makes each one active under Wine).
inline constexpr unsigned all[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258};

struct high_bytes {
  char32_t units[128] = {};
  int rows = 0;  // how many of the 128 rows the file gave
};

// Every page of the file, by number.
inline std::map<unsigned, high_bytes> read_table() {
  std::ifstream file(MARLET_PAGE_DATA "/windows_mbtable.txt");
  std::map<unsigned, high_bytes> pages;
  high_bytes *current = nullptr;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == ';') continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first == "CODEPAGE") {
      unsigned number = 0;
      words >> number;
      current = &pages[number];
    } else if (first.rfind("0x", 0) == 0 && current != nullptr) {
      std::string second;
      words >> second;
      const unsigned long byte = std::strtoul(first.c_str(), nullptr, 16);
      if (byte >= 0x80 && byte <= 0xFF) {
        current->units[byte - 0x80] =
            static_cast<char32_t>(std::strtoul(second.c_str(), nullptr, 16));
        ++current->rows;
      }
    }
  }
  return pages;
}

}  // namespace windows_pages
