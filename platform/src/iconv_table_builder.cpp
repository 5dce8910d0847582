#include <iconv.h>

#include <cstdlib>

#include "code_page_tables.h"

namespace wincompat {
namespace {

// The single unit that byte decodes to, or -1 when iconv leaves it undefined.
long decode_one_byte(iconv_t converter, unsigned char byte) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  char in = static_cast<char>(byte);
  char *in_next = &in;
  size_t in_left = 1;
  unsigned char out[8];
  char *out_next = reinterpret_cast<char *>(out);
  size_t out_left = sizeof out;
  if (iconv(converter, &in_next, &in_left, &out_next, &out_left) == static_cast<size_t>(-1)) {
    return -1;
  }
  // CP1255 and CP1258 hold a base letter back in case a combining mark follows: flush it.
  if (iconv(converter, nullptr, nullptr, &out_next, &out_left) == static_cast<size_t>(-1)) {
    return -1;
  }
  if (sizeof out - out_left != 2) return -1;  // not exactly one UTF-16 unit
  return out[0] | (out[1] << 8);              // UTF-16LE, whatever the host's byte order
}

}  // namespace

single_byte_table *build_table_from_iconv(const char *iconv_name) {
  iconv_t converter = iconv_open("UTF-16LE", iconv_name);
  if (converter == reinterpret_cast<iconv_t>(-1)) return nullptr;
  auto *table = static_cast<single_byte_table *>(std::calloc(1, sizeof(single_byte_table)));
  if (table != nullptr) {
    for (int byte = 0; byte < single_byte_table_size; ++byte) {
      const long unit = decode_one_byte(converter, static_cast<unsigned char>(byte));
      table->units[byte] = static_cast<WCHAR>(unit < 0 ? byte : unit);
    }
    describe_units(*table);
  }
  iconv_close(converter);
  return table;
}

}  // namespace wincompat
