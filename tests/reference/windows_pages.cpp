#include "windows_pages.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace reference {

namespace {

// Every whole page of the file. Its lines: "CODEPAGE n", "MBTABLE 128", then a row a byte,
// "0x80 0x20AC", from 0x80 to 0xFF; ';' begins a comment.
std::map<unsigned, page_high_bytes> read_pages() {
  std::ifstream file(MARLET_PAGE_DATA "/windows_mbtable.txt");
  std::map<unsigned, page_high_bytes> pages;
  std::map<unsigned, int> rows;  // of each page, or -1 once a row was missing or out of order
  unsigned page = 0;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line.substr(0, line.find(';')));
    std::string first, second;
    if (!(words >> first >> second)) continue;
    if (first == "CODEPAGE") {
      page = static_cast<unsigned>(std::stoul(second));
      rows[page] = rows.count(page) == 0 ? 0 : -1;  // a page given twice is given wrong
    } else if (first != "MBTABLE" && rows.count(page) != 0 && rows[page] >= 0) {
      const unsigned long byte = std::stoul(first, nullptr, 16);
      if (byte != 0x80u + rows[page] || byte > 0xFF) {
        rows[page] = -1;
        continue;
      }
      pages[page].units[rows[page]++] = static_cast<char32_t>(std::stoul(second, nullptr, 16));
    }
  }
  for (const auto &[number, count] : rows) {
    if (count != 128) pages.erase(number);
  }
  return pages;
}

}  // namespace

const page_high_bytes *windows_high_bytes(unsigned code_page) {
  static const std::map<unsigned, page_high_bytes> pages = read_pages();
  const auto found = pages.find(code_page);
  return found == pages.end() ? nullptr : &found->second;
}

}  // namespace reference
