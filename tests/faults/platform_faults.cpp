/*
 * Puts definitions of four platform string services in front of the platform library's own, so
 * that a chosen call can be made to fail and unreleased strings can be counted. The three services
 * that can fail each have a countdown: an arming function stores it, and the service asks
 * take_fault whether to refuse before it hands the call on. The countdowns and the string count
 * are process-wide atomics, shared by every thread.
 */
#include "platform_faults.h"

#include <atomic>

#include <wincompat/codepage.h>
#include <wincompat/oleauto.h>

#include "next_definition.h"

using injected_faults::next_definition;

namespace {

// fault_point_count must stay last: it sizes countdowns and ends the loop in wincompat_fail_none.
enum FaultPoint : int { string_alloc, multibyte_to_wide, wide_to_multibyte, fault_point_count };

// Calls left before the armed failure, per point; 0 when disarmed.
constinit std::atomic<unsigned long> countdowns[fault_point_count] = {};
constinit std::atomic<unsigned long> live_strings{0};

// Overwrites whatever count was left, so arming again restarts the count and 0 cancels it.
void arm(FaultPoint point, unsigned long nth) {
  countdowns[point].store(nth, std::memory_order_relaxed);
}

// True when this call is the one armed to fail at point; disarms it then.
bool take_fault(FaultPoint point) {
  std::atomic<unsigned long> &countdown = countdowns[point];
  unsigned long left = countdown.load(std::memory_order_relaxed);
  // Each call takes one step off the count, so exactly one call sees it reach zero.
  while (left != 0) {
    // Armed with 3, successive calls swap 3 to 2, 2 to 1 and 1 to 0; only the last held 1 and
    // fails. A failed exchange reloads left, so the loop retries with the current count, or ends
    // if another thread took it to zero.
    if (countdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
      return left == 1;
    }
  }
  return false;
}

}  // namespace

BSTR SysAllocStringLen(const WCHAR *source, UINT length) noexcept {
  static auto *const platform = next_definition<decltype(SysAllocStringLen)>("SysAllocStringLen");
  if (take_fault(string_alloc)) return nullptr;
  BSTR text = platform(source, length);
  if (text != nullptr) live_strings.fetch_add(1, std::memory_order_relaxed);
  return text;
}

void SysFreeString(BSTR text) noexcept {
  static auto *const platform = next_definition<decltype(SysFreeString)>("SysFreeString");
  // Allocation counts non-null results only, so releasing the null of a refused call must not
  // lower the count.
  if (text != nullptr) live_strings.fetch_sub(1, std::memory_order_relaxed);
  platform(text);
}

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR text, int length, LPWSTR wide,
                        int wide_size) noexcept {
  static auto *const platform =
      next_definition<decltype(MultiByteToWideChar)>("MultiByteToWideChar");
  if (take_fault(multibyte_to_wide)) return 0;
  return platform(code_page, flags, text, length, wide, wide_size);
}

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR wide, int length, LPSTR text, int size,
                        LPCSTR default_char, LPBOOL used_default) noexcept {
  static auto *const platform =
      next_definition<decltype(WideCharToMultiByte)>("WideCharToMultiByte");
  if (take_fault(wide_to_multibyte)) return 0;
  return platform(code_page, flags, wide, length, text, size, default_char, used_default);
}

void wincompat_fail_string_alloc(unsigned long nth) noexcept {
  arm(string_alloc, nth);
}

void wincompat_fail_multibyte_to_wide(unsigned long nth) noexcept {
  arm(multibyte_to_wide, nth);
}

void wincompat_fail_wide_to_multibyte(unsigned long nth) noexcept {
  arm(wide_to_multibyte, nth);
}

void wincompat_fail_none() noexcept {
  for (int point = 0; point < fault_point_count; ++point) arm(static_cast<FaultPoint>(point), 0);
}

unsigned long wincompat_live_string_count() noexcept {
  return live_strings.load(std::memory_order_relaxed);
}
