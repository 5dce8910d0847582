#pragma once

/* marlet: text conversion between UTF-8 and an 8-bit Latin encoding, for any module of the host.
 *
 * Both functions take a NUL-terminated string and return a new NUL-terminated string in a block
 * of the host allocator. The caller owns the result and releases it with MyHeapFree (or with
 * freeArrayOfString when it sits in an array of such strings), both declared in the host's
 * headers (<vorel/heap.h>, <vorel/string_array.h>). Neither function writes any message, keeps any
 * state or takes any lock; both may run on several threads at once.
 *
 * The header compiles on its own, as C (C89 and later) and as C++. */

#if defined(__GNUC__)
#define MARLET_API __attribute__((visibility("default")))
#else
#define MARLET_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Converts UTF-8 text to Latin: each character that UTF-8 writes in one or two bytes becomes one
 * byte, the low 8 bits of its code point (ISO-8859-1 for U+0000 to U+00FF; U+0100 to U+07FF keep
 * their low 8 bits, so a multiple of U+0100 yields a zero byte that ends the string there).
 * Overlong, malformed, truncated and longer sequences are dropped, together with the byte that
 * broke them. If a byte 0x80 to 0xBF, 0xFE or 0xFF stands where a character should begin, the
 * result is an unchanged copy of the whole text.
 *
 * The result block is strlen(text) + 1 bytes long.
 * @return the new string, or null when text is null or memory is exhausted. */
MARLET_API char *utftolatin(const char *text);

/* Converts text in the active ANSI code page (Windows-1252 unless the host chose another, with
 * wincompat_set_active_code_page of <wincompat/codepage.h>) to UTF-8. Text that is already valid
 * UTF-8, ASCII included, comes back as an unchanged copy, so applying it twice does no harm. If the
 * conversion cannot be made, the result is an unchanged copy of the text, never a partial
 * conversion.
 * @return the new string, or null when text is null or the copy cannot be made. */
MARLET_API char *latintoutf(const char *text);

#ifdef __cplusplus
}
#endif
