#pragma once

/* Our stand-in for the Windows code-page services: the calls behave as Windows documents them
 * for the single-byte Windows code pages and UTF-8. Every call is safe from any thread. */

#include <wincompat/win_types.h>
#include <wincompat/wincompat_export.h>

WINCOMPAT_EXTERN_C_BEGIN

enum {
  CP_ACP = 0, /* the active ANSI code page */
  CP_UTF8 = 65001
};

/* WideCharToMultiByte's flag for no best fit; it never fits a look-alike anyway. */
enum { WC_NO_BEST_FIT_CHARS = 0x400 };

/* Length in bytes of a NUL-terminated string, 0 for null (INT_MAX for a longer string). */
WINCOMPAT_API int lstrlenA(LPCSTR text) WINCOMPAT_NOEXCEPT;

/* Decodes length bytes of text (length -1: up to and including its terminating zero) from
 * code_page into UTF-16. code_page is CP_ACP, CP_UTF8 or one of the single-byte Windows pages
 * 874, 1250 to 1258. Each byte of a single-byte page gives one unit, the one Windows gives it: a
 * byte that the page leaves undefined decodes to a private-use unit or to the control of the same
 * value, as Windows' own tables say. Ill-formed UTF-8 gives U+FFFD for each maximal
 * ill-formed part. With wide_size 0 it only returns the number of units needed (wide is not
 * used). Returns the number of units written, or 0 for an empty input (length 0), a buffer too
 * small (nothing is written then), an unknown code page or bad arguments. flags must be 0. */
WINCOMPAT_API int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int length,
                                      LPWSTR wide, int wide_size) WINCOMPAT_NOEXCEPT;

/* Encodes length units of wide (-1: up to and including its zero unit) into code_page: CP_UTF8,
 * CP_ACP or one of the single-byte Windows pages. With size 0 it only returns the number of bytes
 * needed (text is not used).
 * - Into UTF-8: an unpaired surrogate becomes U+FFFD; a surrogate pair becomes one 4-byte
 *   sequence. flags must be 0, default_char and used_default null.
 * - Into a single-byte page: each character becomes the byte that decodes to it (a byte the page
 *   leaves undefined included, so that decoding and encoding give every byte back), or, when the
 *   page lacks it, the first byte of default_char ('?' when null), and *used_default (when not
 *   null) tells whether that happened. A surrogate pair is one character. There is no best fit:
 *   flags may be 0 or WC_NO_BEST_FIT_CHARS, which mean the same.
 * Returns the number of bytes written, or 0 as MultiByteToWideChar does, except that a buffer
 * too small for the UTF-8 form of a string given with length -1 may hold the start of it, as on
 * Windows (the string is written while it is measured); no byte past size is ever written. */
WINCOMPAT_API int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int length,
                                      LPSTR text, int size, LPCSTR default_char,
                                      LPBOOL used_default) WINCOMPAT_NOEXCEPT;

/* The active ANSI code page (1252 unless wincompat_set_active_code_page chose another). */
WINCOMPAT_API UINT GetACP(void) WINCOMPAT_NOEXCEPT;

/* Chooses the active ANSI code page among the single-byte Windows pages 874, 1250 to 1258; safe
 * while other threads convert. Returns nonzero on success; an unknown page leaves the active one
 * unchanged and returns 0. */
WINCOMPAT_API int wincompat_set_active_code_page(UINT code_page) WINCOMPAT_NOEXCEPT;

WINCOMPAT_EXTERN_C_END
