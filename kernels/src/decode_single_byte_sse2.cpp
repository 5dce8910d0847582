#include <emmintrin.h>

#include "decode_single_byte_kernels.h"
#include "decode_single_byte_patch.h"

namespace marlet_kernels {

// Every byte from 0x80 up is looked up: telling those that keep their value apart would take a
// byte shuffle, which SSE2 lacks.
void decode_single_byte_sse2(const unsigned char *in, size_t length, const single_byte_table &table,
                             uint16_t *out) {
  const __m128i zero = _mm_setzero_si128();
  size_t i = 0;
  for (; i + 16 <= length; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    // Two steps without a branch cover nine blocks in ten of text with 7% high bytes.
    decode_marked_bytes<16, 2>(static_cast<unsigned>(_mm_movemask_epi8(bytes)), in + i, table.units,
                               out + i);
  }
  decode_single_byte_plain(in + i, length - i, table, out + i);
}

}  // namespace marlet_kernels
