/*
 * Zero-extends 32 bytes at a time into units, which is already right for ASCII because the table
 * maps it to itself; bytes of 0x80 and up, marked by their sign bits, then go through the table.
 */
#include <immintrin.h>

#include "conversion_kernels.h"
#include "decode_single_byte_patch.h"

namespace wincompat {

__attribute__((target("avx2"))) void decode_single_byte_avx2(const unsigned char *in, size_t length,
                                                             const WCHAR *table, WCHAR *out) {
  size_t i = 0;
  for (; i + 32 <= length; i += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i),
                        _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i + 16),
                        _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
    decode_marked_bytes<32, 4>(static_cast<unsigned>(_mm256_movemask_epi8(bytes)), in + i, table,
                               out + i);
  }
  // At most 31 bytes remain: for length 70, i is 64 and 6 are left.
  decode_single_byte_sse2(in + i, length - i, table, out + i);
}

}  // namespace wincompat
