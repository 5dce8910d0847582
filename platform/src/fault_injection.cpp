#include "fault_injection.h"

#include <atomic>

#include <wincompat/test_hooks.h>

namespace wincompat {
namespace {

// Calls left before the armed failure, per point; 0 when disarmed.
constinit std::atomic<unsigned long> countdowns[fault_point_count] = {};

void arm(fault_point point, unsigned long nth) {
  countdowns[static_cast<int>(point)].store(nth, std::memory_order_relaxed);
}

}  // namespace

bool take_injected_fault(fault_point point) {
  std::atomic<unsigned long> &countdown = countdowns[static_cast<int>(point)];
  unsigned long left = countdown.load(std::memory_order_relaxed);
  // Each call takes one step off the count, so exactly one call sees it reach zero.
  while (left != 0) {
    if (countdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
      return left == 1;
    }
  }
  return false;
}

}  // namespace wincompat

using wincompat::fault_point;

extern "C" {

void wincompat_fail_string_alloc(unsigned long nth) noexcept {
  wincompat::arm(fault_point::string_alloc, nth);
}

void wincompat_fail_multibyte_to_wide(unsigned long nth) noexcept {
  wincompat::arm(fault_point::multibyte_to_wide, nth);
}

void wincompat_fail_wide_to_multibyte(unsigned long nth) noexcept {
  wincompat::arm(fault_point::wide_to_multibyte, nth);
}

void wincompat_fail_none(void) noexcept {
  for (int point = 0; point < wincompat::fault_point_count; ++point) {
    wincompat::arm(static_cast<fault_point>(point), 0);
  }
}

}  // extern "C"
