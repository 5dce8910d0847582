#include <immintrin.h>

#include "decode_single_byte_kernels.h"
#include "decode_single_byte_patch.h"

namespace marlet_kernels {

// Looks up only the high bytes that do not keep their value, found with two byte shuffles: one
// fetches each byte's bitmap entry (bits 3 to 6 of the byte pick one of the 16 entries for 0x80
// to 0xFF), the other the bit within it (bits 0 to 2).
__attribute__((target("avx2"))) void decode_single_byte_avx2(const unsigned char *in, size_t length,
                                                             const single_byte_table &table,
                                                             uint16_t *out) {
  const __m256i high_bitmap = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i *>(table.keeps_value + 16)));
  const __m256i bit_in_entry =
      _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                       32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const __m256i low4 = _mm256_set1_epi8(0x0F);
  const __m256i low3 = _mm256_set1_epi8(0x07);
  size_t i = 0;
  for (; i + 32 <= length; i += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i),
                        _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i + 16),
                        _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
    const __m256i entry =
        _mm256_shuffle_epi8(high_bitmap, _mm256_and_si256(_mm256_srli_epi16(bytes, 3), low4));
    const __m256i bit = _mm256_shuffle_epi8(bit_in_entry, _mm256_and_si256(bytes, low3));
    const __m256i kept = _mm256_cmpeq_epi8(_mm256_and_si256(entry, bit), bit);
    const unsigned lookups = static_cast<unsigned>(_mm256_movemask_epi8(bytes)) &
                             ~static_cast<unsigned>(_mm256_movemask_epi8(kept));
    // Text whose high bytes mostly keep their value (Latin-1 letters in Windows-1252) seldom
    // takes this branch, text in another script nearly always: either way it is mostly guessed.
    if (lookups != 0) decode_marked_bytes<32, 2>(lookups, in + i, table.units, out + i);
  }
  decode_single_byte_sse2(in + i, length - i, table, out + i);
}

}  // namespace marlet_kernels
