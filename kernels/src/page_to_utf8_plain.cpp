#include <cstring>

#include <marlet_kernels/kernels.h>

namespace marlet_kernels {

page_run page_to_utf8_plain(const uint8_t *in, size_t length, const page_to_utf8_table &table,
                            uint8_t *out) {
  size_t w = 0;
  for (size_t i = 0; i < length; ++i) {
    const page_to_utf8_table::form &form = table.utf8[in[i]];
    if (form.length == 0) return {i, w};
    std::memcpy(out + w, form.bytes, form.length);
    w += form.length;
  }
  return {length, w};
}

}  // namespace marlet_kernels
