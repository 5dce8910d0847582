#include "codepage_test_support.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <map>
#include <sstream>

namespace wincompat_test {

const std::vector<single_byte_page> single_byte_pages = {
    {874, "CP874"},   {1250, "CP1250"}, {1251, "CP1251"}, {1252, "CP1252"}, {1253, "CP1253"},
    {1254, "CP1254"}, {1255, "CP1255"}, {1256, "CP1256"}, {1257, "CP1257"}, {1258, "CP1258"},
};

std::optional<WCHAR> iconv_unit(const char *iconv_name, unsigned char byte) {
  // A fresh converter per byte, to UTF-32, so that nothing is shared with the code under test.
  iconv_t converter = iconv_open("UTF-32LE", iconv_name);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char in = static_cast<char>(byte);
  char *in_next = &in;
  size_t in_left = 1;
  unsigned char out[16];
  char *out_next = reinterpret_cast<char *>(out);
  size_t out_left = sizeof out;
  bool ok = iconv(converter, &in_next, &in_left, &out_next, &out_left) != static_cast<size_t>(-1);
  // Pages with combining marks keep a base letter back until the end of the input.
  ok = ok && iconv(converter, nullptr, nullptr, &out_next, &out_left) != static_cast<size_t>(-1);
  iconv_close(converter);
  if (!ok || sizeof out - out_left != 4) return std::nullopt;
  const uint32_t code_point = out[0] | out[1] << 8 | out[2] << 16 | uint32_t{out[3]} << 24;
  if (code_point > 0xFFFF) return std::nullopt;
  return static_cast<WCHAR>(code_point);
}

namespace {

// Each page's rows of the data file, read once.
std::map<UINT, std::vector<WCHAR>> read_windows_tables() {
  std::map<UINT, std::vector<WCHAR>> tables;
  std::ifstream data(std::string(MARLET_PAGE_DATA) + "/windows_mbtable.txt");
  std::vector<WCHAR> *table = nullptr;
  std::string line;
  while (std::getline(data, line)) {
    line = line.substr(0, line.find(';'));
    std::istringstream fields(line);
    std::string first, second;
    if (!(fields >> first >> second)) continue;
    if (first == "CODEPAGE") {
      table = &tables[static_cast<UINT>(std::stoul(second))];
      for (int byte = 0; byte < 0x80; ++byte) table->push_back(static_cast<WCHAR>(byte));
    } else if (first != "MBTABLE" && table != nullptr) {
      // Rows come in byte order; a gap or a repeat shows as a wrong size or a wrong unit.
      const unsigned long byte = std::stoul(first, nullptr, 16);
      if (byte != table->size()) ADD_FAILURE() << "row out of order: " << line;
      table->push_back(static_cast<WCHAR>(std::stoul(second, nullptr, 16)));
    }
  }
  return tables;
}

}  // namespace

std::vector<WCHAR> windows_units(UINT code_page) {
  static const std::map<UINT, std::vector<WCHAR>> tables = read_windows_tables();
  const auto found = tables.find(code_page);
  if (found == tables.end() || found->second.size() != 256) {
    ADD_FAILURE() << "platform/data/windows_mbtable.txt has no full table of code page "
                  << code_page;
    return {};
  }
  return found->second;
}

std::string reference_utf8(uint32_t code_point) {
  std::string out;
  auto put = [&](uint32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (code_point < 0x80) {
    put(code_point);
  } else if (code_point < 0x800) {
    put(0xC0 + code_point / 64);
    put(0x80 + code_point % 64);
  } else if (code_point < 0x10000) {
    put(0xE0 + code_point / 4096);
    put(0x80 + code_point / 64 % 64);
    put(0x80 + code_point % 64);
  } else {
    put(0xF0 + code_point / 262144);
    put(0x80 + code_point / 4096 % 64);
    put(0x80 + code_point / 64 % 64);
    put(0x80 + code_point % 64);
  }
  return out;
}

std::vector<WCHAR> reference_utf16(uint32_t code_point) {
  if (code_point < 0x10000) return {static_cast<WCHAR>(code_point)};
  const uint32_t offset = code_point - 0x10000;
  return {static_cast<WCHAR>(0xD800 + offset / 1024), static_cast<WCHAR>(0xDC00 + offset % 1024)};
}

std::string all_bytes() {
  std::string bytes(256, '\0');
  for (int byte = 0; byte < 256; ++byte) bytes[byte] = static_cast<char>(byte);
  return bytes;
}

}  // namespace wincompat_test
