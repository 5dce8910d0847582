#pragma once

// Kernel tests run once on the plain kernels and once on each target the kernels are compiled
// for (or those that MARLET_KERNEL_TARGETS names); a target this processor cannot run is reported
// as skipped, by name.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <kernel_targets.h>
#include <marlet_kernels/kernels.h>

namespace kernel_targets {

// What a test runs: the plain kernels (target 0) or the dispatched ones at one target.
struct under_test {
  int64_t target;
  std::string name;

  bool plain() const { return target == 0; }
};

inline void PrintTo(const under_test &kernels, std::ostream *out) {
  *out << kernels.name;
}

inline std::vector<under_test> plain_and_every_target() {
  std::vector<under_test> all;
  if (chosen("plain")) all.push_back({0, "plain"});
  for (int64_t target : compiled()) {
    if (chosen(name(target))) all.push_back({target, name(target)});
  }
  return all;
}

inline std::string test_name(const testing::TestParamInfo<under_test> &info) {
  return info.param.name;
}

// A fixture that restricts the dispatch to its parameter's target for the test's length.
class target_test : public testing::TestWithParam<under_test> {
 protected:
  void SetUp() override {
    if (GetParam().plain()) return;
    if (!supported(GetParam().target)) {
      if (chosen_names() != nullptr) FAIL() << GetParam().name << " was asked for, but not run";
      GTEST_SKIP() << GetParam().name << " not run: this processor or its system lacks it";
    }
    restricted_.emplace(GetParam().target);
  }
  void TearDown() override { restricted_.reset(); }

  // The kernel under test: plain, or the dispatched one.
  template <typename F>
  F pick(F plain, F dispatched) const {
    return GetParam().plain() ? plain : dispatched;
  }
  const char *name() const { return GetParam().name.c_str(); }

  // The block of the one-fault texts: two vectors of the target (the kernels' widest step), 64
  // bytes for the plain kernels.
  size_t one_fault_block() const {
    const size_t vector = marlet_kernels::vector_bytes();
    return GetParam().plain() || vector == 1 ? 64 : 2 * vector;
  }

 private:
  std::optional<only> restricted_;
};

}  // namespace kernel_targets
