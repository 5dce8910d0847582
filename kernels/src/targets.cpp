// Which targets the kernels are compiled for, and which one they run.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "targets.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include <marlet_kernels/kernels.h>

#include "target_ops-inl.h"

HWY_BEFORE_NAMESPACE();
namespace marlet_kernels::HWY_NAMESPACE {

int64_t this_target() {
  return HWY_TARGET;
}

// The bytes of the vectors the kernels take, which may be fewer than the processor's.
size_t this_vector_bytes() {
  return hwy::HWY_NAMESPACE::Lanes(ByteTag());
}

}  // namespace marlet_kernels::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace marlet_kernels {

HWY_EXPORT(this_target);
HWY_EXPORT(this_vector_bytes);

int64_t compiled_targets() {
  return HWY_TARGETS;
}

int64_t active_target() {
  return HWY_DYNAMIC_DISPATCH(this_target)();
}

size_t vector_bytes() {
  return HWY_DYNAMIC_DISPATCH(this_vector_bytes)();
}

const char *target_name(int64_t target) {
  return hwy::TargetName(target);
}

}  // namespace marlet_kernels
#endif
