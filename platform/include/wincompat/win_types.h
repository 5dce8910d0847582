#pragma once

/* The few Windows scalar types that the code-page and OLE string services speak in. WCHAR is a
 * UTF-16 unit, 16 bits wide as on Windows (wchar_t is 32 bits here). */

#include <stdint.h>

typedef uint16_t WCHAR;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef int BOOL;
typedef char CHAR;
typedef const char *LPCSTR;
typedef char *LPSTR;
typedef const WCHAR *LPCWSTR;
typedef WCHAR *LPWSTR;
typedef BOOL *LPBOOL;
