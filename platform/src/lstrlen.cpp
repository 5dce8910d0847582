/*
 * Clamps strlen's size_t before narrowing it, so the int result never turns negative.
 */
#include <climits>
#include <cstring>

#include <wincompat/codepage.h>

extern "C" int lstrlenA(LPCSTR text) noexcept {
  if (text == nullptr) return 0;
  const size_t length = std::strlen(text);
  return length > INT_MAX ? INT_MAX : static_cast<int>(length);
}
