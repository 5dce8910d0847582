#include <cstring>

#include <marlet_common/utf8_bytes.h>
#include <marlet_kernels/kernels.h>

namespace marlet_kernels {

bool utf8_valid_in_pieces(const unsigned char *text, Utf8ValidationFunction kernel,
                          size_t piece_bytes) {
  for (;;) {
    const void *end = std::memchr(text, 0, piece_bytes);
    if (end != nullptr) return kernel(text, static_cast<const unsigned char *>(end) - text);
    // No terminator in the piece, so text[piece_bytes] can be read. Cut before a byte that is
    // not a continuation byte: in valid text a character starts there, so the pieces are valid
    // exactly when the whole is. Valid text never has four continuation bytes in a row.
    size_t cut = piece_bytes;
    for (int back = 0; marlet_utf8::is_continuation(text[cut]); ++back) {
      if (back == 3) return false;
      --cut;
    }
    if (!kernel(text, cut)) return false;
    text += cut;
  }
}

}  // namespace marlet_kernels
