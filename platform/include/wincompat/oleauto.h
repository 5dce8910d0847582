#pragma once

/* Our stand-in for the OLE Automation string calls: a BSTR is a run of UTF-16 units with a zero
 * unit after them, preceded by its byte length. */

#include <wincompat/win_types.h>
#include <wincompat/wincompat_export.h>

WINCOMPAT_EXTERN_C_BEGIN

typedef WCHAR *BSTR;

/* Allocates a string of length units plus a zero unit, copying length units from source when it
 * is not null (the units are left unset otherwise). Returns null when memory is exhausted or
 * length is too large. Release it with SysFreeString. */
WINCOMPAT_API BSTR SysAllocStringLen(const WCHAR *source, UINT length) WINCOMPAT_NOEXCEPT;

/* Releases a string from SysAllocStringLen. Null is ignored. */
WINCOMPAT_API void SysFreeString(BSTR text) WINCOMPAT_NOEXCEPT;

/* Number of units in the string, without its zero unit; 0 for null. */
WINCOMPAT_API UINT SysStringLen(BSTR text) WINCOMPAT_NOEXCEPT;

WINCOMPAT_EXTERN_C_END
