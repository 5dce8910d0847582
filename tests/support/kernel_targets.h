#pragma once

// The targets the kernels are compiled for, and a way to run them one at a time: Highway's test
// hook restricts the targets its dispatch may choose for the kernels this program links in. Highway
// is static, so each of the project's shared libraries keeps its own choice, untouched by it.

#include <hwy/targets.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <marlet_kernels/kernels.h>

namespace kernel_targets {

// Every target compiled in, best first (Highway gives the better targets the lower bits).
inline std::vector<int64_t> compiled() {
  std::vector<int64_t> targets;
  for (int64_t left = marlet_kernels::compiled_targets(); left != 0; left &= left - 1) {
    targets.push_back(left & -left);
  }
  return targets;
}

// The targets this processor and its operating system run, whatever a test has restricted.
inline int64_t supported_mask() {
  static const int64_t mask = [] {
    hwy::SetSupportedTargetsForTest(0);
    return hwy::SupportedTargets();
  }();
  return mask;
}

inline bool supported(int64_t target) {
  return (supported_mask() & target) != 0;
}

inline std::string name(int64_t target) {
  return marlet_kernels::target_name(target);
}

// MARLET_KERNEL_TARGETS, when set and not empty, names the targets a run takes ("plain" for the
// plain kernels), separated by commas, so that each can run in a process of its own and a crash
// in one leaves the others to run; a target so named that this machine lacks fails the run.
inline const char *chosen_names() {
  const char *list = std::getenv("MARLET_KERNEL_TARGETS");
  return list != nullptr && *list != '\0' ? list : nullptr;
}

// The names in MARLET_KERNEL_TARGETS that are neither "plain" nor a compiled target: a misspelt
// one would otherwise run nothing and pass.
inline std::string unknown_chosen_names();

inline bool chosen(const std::string &target_name) {
  const char *list = chosen_names();
  if (list == nullptr) return true;
  return (std::string(",") + list + ",").find("," + target_name + ",") != std::string::npos;
}

// While it lives, every dispatched kernel runs target (which must be supported).
class OnlyTarget {
 public:
  explicit OnlyTarget(int64_t target) { hwy::SetSupportedTargetsForTest(target); }
  ~OnlyTarget() { hwy::SetSupportedTargetsForTest(0); }
  OnlyTarget(const OnlyTarget &) = delete;
  OnlyTarget &operator=(const OnlyTarget &) = delete;
};

// The compiled targets this machine cannot run, by name, for the reports.
inline std::string skipped_names() {
  std::string names;
  for (int64_t target : compiled()) {
    if (supported(target) || !chosen(name(target))) continue;
    if (!names.empty()) names += ", ";
    names += name(target);
  }
  return names.empty() ? "none" : names;
}

inline std::string unknown_chosen_names() {
  const char *list = chosen_names();
  std::string unknown;
  if (list == nullptr) return unknown;
  const std::string names = std::string(list) + ",";
  for (size_t from = 0, comma; (comma = names.find(',', from)) != std::string::npos;
       from = comma + 1) {
    const std::string one = names.substr(from, comma - from);
    bool known = one == "plain";
    for (int64_t target : compiled()) known = known || one == name(target);
    if (!known) unknown += (unknown.empty() ? "" : ", ") + one;
  }
  return unknown;
}

}  // namespace kernel_targets

namespace kernel_targets {

// "run: AVX2, SSE4; not run here: AVX3", for a program's first report.
inline std::string summary() {
  std::string run;
  for (int64_t target : compiled()) {
    if (!supported(target) || !chosen(name(target))) continue;
    if (!run.empty()) run += ", ";
    run += name(target);
  }
  return "kernel targets run: " + run + "; not run on this machine: " + skipped_names();
}

}  // namespace kernel_targets
