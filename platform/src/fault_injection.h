#pragma once

// Failures that tests arm on purpose (wincompat/test_hooks.h).

namespace wincompat {

enum class fault_point : int { string_alloc = 0, multibyte_to_wide = 1, wide_to_multibyte = 2 };
inline constexpr int fault_point_count = 3;

// True when this call is the one armed to fail at point; disarms it then.
bool take_injected_fault(fault_point point);

}  // namespace wincompat
