// Which targets the kernels are compiled for, and which one they run.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "targets.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <marlet_kernels/kernels.h>

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {

int64_t this_target() {
  return HWY_TARGET;
}

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(this_target);

int64_t compiled_targets() {
  return HWY_TARGETS;
}

int64_t active_target() {
  return HWY_DYNAMIC_DISPATCH(this_target)();
}

const char *target_name(int64_t target) {
  return hwy::TargetName(target);
}

}  // namespace marlet_kernels
#endif
