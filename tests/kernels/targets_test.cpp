// The targets the kernel tests rely on: every target is compiled in (the AVX-512 ones too, on a
// machine without them), and restricting the dispatch to one target really runs that one, so
// that a test named after a target tests that target.

#include <gtest/gtest.h>

#include <hwy/targets.h>

#include <kernel_targets.h>
#include <marlet_kernels/kernels.h>

namespace {

TEST(KernelTargets, EveryTargetIsCompiledUnlessForcedPlain) {
  const int64_t compiled = marlet_kernels::compiled_targets();
#if defined(MARLET_FORCE_SCALAR)
  EXPECT_EQ(compiled, HWY_SCALAR);
#elif HWY_ARCH_X86
#if HWY_ARCH_X86_32
  // AVX-512 does not compile for 32-bit x86 (kernels/CMakeLists.txt).
  for (int64_t target : {HWY_SSSE3, HWY_SSE4, HWY_AVX2}) {
#else
  for (int64_t target : {HWY_SSSE3, HWY_SSE4, HWY_AVX2, HWY_AVX3, HWY_AVX3_DL}) {
#endif
    EXPECT_NE(compiled & target, 0) << kernel_targets::name(target) << " is not compiled";
  }
  // The portable fallback: SCALAR with g++, EMU128 (128-bit vectors in plain code) with clang.
  EXPECT_NE(compiled & (HWY_SCALAR | HWY_EMU128), 0);
#elif HWY_ARCH_ARM_A64
  // NEON is every arm64 processor's; SVE and SVE2 at any vector length, and the two of one
  // length (SVE_256, SVE2_128). g++ compiles no fallback here, since NEON is always there.
  for (int64_t target : {HWY_NEON, HWY_SVE, HWY_SVE2, HWY_SVE_256, HWY_SVE2_128}) {
    EXPECT_NE(compiled & target, 0) << kernel_targets::name(target) << " is not compiled";
  }
#else
  GTEST_SKIP() << "no list of targets for this architecture";
#endif
}

// MARLET_KERNEL_TARGETS names only targets that are compiled in (or "plain").
TEST(KernelTargets, EveryTargetAskedForExists) {
  EXPECT_EQ(kernel_targets::unknown_chosen_names(), "") << "MARLET_KERNEL_TARGETS names them";
}

TEST(KernelTargets, ARestrictionRunsThatTargetAndTheBestComesBack) {
  for (int64_t target : kernel_targets::compiled()) {
    if (!kernel_targets::supported(target)) continue;
    const kernel_targets::OnlyTarget restricted(target);
    EXPECT_EQ(marlet_kernels::active_target(), target) << kernel_targets::name(target);
  }
  // Unrestricted: the best compiled target that this processor runs (the lowest bit).
  const int64_t runnable = marlet_kernels::compiled_targets() & kernel_targets::supported_mask();
  ASSERT_NE(runnable, 0);
  EXPECT_EQ(marlet_kernels::active_target(), runnable & -runnable);
  std::printf("kernels run %s; not run on this machine: %s\n",
              kernel_targets::name(marlet_kernels::active_target()).c_str(),
              kernel_targets::skipped_names().c_str());
}

}  // namespace
