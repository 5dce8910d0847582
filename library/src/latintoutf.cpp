// The name of this file in the allocator's records (vorel/heap.h).
#define VOREL_SOURCE_NAME "latintoutf"

#include <marlet/marlet.h>
#include <vorel/heap.h>
#include <vorel/localization.h>
#include <vorel/strdup_windows.h>

#if defined(_WIN32)  // the system's own services; elsewhere the platform layer stands in
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <oleauto.h>
#else
#include <wincompat/codepage.h>
#include <wincompat/oleauto.h>
#endif

// Every failure after the validity test hands back the text unconverted, never a partial result.
char *latintoutf(const char *text) {
  if (text == nullptr) return nullptr;
  if (IsValidUTF8(text)) return strdup_windows(text);

  // An explicit length keeps the terminating zero out of the count; the zero unit after the n
  // decoded units comes from SysAllocStringLen.
  const int units = MultiByteToWideChar(CP_ACP, 0, text, lstrlenA(text), nullptr, 0);
  // A failed size query must not reach the second call, where a size of 0 would make it one more
  // query that "succeeds" with nothing decoded.
  if (units <= 0) return strdup_windows(text);
  BSTR wide = SysAllocStringLen(nullptr, static_cast<UINT>(units));
  if (wide == nullptr) return strdup_windows(text);
  if (MultiByteToWideChar(CP_ACP, 0, text, lstrlenA(text), wide, units) == 0) {
    SysFreeString(wide);
    return strdup_windows(text);
  }

  // Length -1 reads up to the zero unit and counts the terminator in the size.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) {  // likewise: never hand back a block that nothing was written into
    SysFreeString(wide);
    return strdup_windows(text);
  }
  char *out = static_cast<char *>(VOREL_ALLOC(static_cast<size_t>(size) + 1));
  if (out == nullptr) {
    char *copy = strdup_windows(text);
    SysFreeString(wide);
    return copy;
  }
  if (WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, size, nullptr, nullptr) != 0) {
    SysFreeString(wide);
    return out;
  }
  SysFreeString(wide);
  VOREL_FREE(out);
  return strdup_windows(text);
}
