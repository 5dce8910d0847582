#!/usr/bin/env bash
# Cross-builds the kernels, the library and the fuzz replay programs for arm64 (Debian's
# g++-aarch64-linux-gnu against Highway built static for arm64 by dev/build-highway.sh and
# libgtest-dev:arm64, the "ci-arm64" preset)
# and runs them under qemu-aarch64: the kernel suite once for each target at each vector length,
# each target in a process of its own (NEON alone; SVE2_128 and SVE at 128 bits; SVE_256 and SVE2
# at 256; SVE at 512; SVE2 at 2048: every length and every target, SVE and SVE2 each at a narrow
# and a wide length), the library suite on the best target of each length, and the fuzz targets' corpora at 256 bits. Every run is named in the log, with its target
# and length; a failing one leaves the others to run, and the stage fails at the end.
# The one-fault sweeps take their fixed sample (MARLET_ONE_FAULT_SWEEP=sample), which still meets
# every vector and block boundary. Runnable alone; called by dev/run-tests.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
dev/setup-debian.sh tests
dev/build-highway.sh aarch64

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset ci-arm64 >/dev/null
suites=(kernel_tests library_tests)
mapfile -t replays < <(ninja -C build/ci-arm64 -t targets all |
                         sed -n 's/^\([a-z0-9_]*_replay\): .*/\1/p')
cmake --build --preset ci-arm64 -j "$jobs" --target "${suites[@]}" "${replays[@]}"

bin=build/ci-arm64/bin
log=build/ci-arm64/arm64-runs
rm -rf "$log"
mkdir -p "$log"
export MARLET_ONE_FAULT_SWEEP=sample

# QEMU_CPU for each vector length (qemu takes it in bytes), and the targets run there. NEON is the
# same at every length, and the plain kernels the same on every target: both run once.
lengths=("NEON alone:max,sve=off:plain,NEON"
         "SVE at 128 bits:max,sve-default-vector-length=16:SVE2_128,SVE"
         "SVE at 256 bits:max,sve-default-vector-length=32:SVE_256,SVE2"
         "SVE at 512 bits:max,sve-default-vector-length=64:SVE"
         "SVE at 2048 bits:max,sve-default-vector-length=256:SVE2")

# One line a run: its name, QEMU_CPU, MARLET_KERNEL_TARGETS (empty for every target, or the best
# one) and the command; the longest first (the widest vectors), so that the processors stay busy
# to the end.
runs=()
for ((l = ${#lengths[@]} - 1; l >= 0; --l)); do
  IFS=: read -r length cpu targets <<<"${lengths[l]}"
  IFS=, read -r -a each <<<"$targets"
  for target in "${each[@]}"; do
    runs+=("kernel_tests, $target, $length|$cpu|$target|qemu-aarch64 $bin/kernel_tests --gtest_brief=1")
  done
  runs+=("library_tests, best target, $length|$cpu||qemu-aarch64 $bin/library_tests --gtest_brief=1")
done
# The corpora as CTest replays them, through the emulator that the toolchain file names.
runs+=("fuzz corpora, every target, SVE at 256 bits|max,sve-default-vector-length=32||ctest --test-dir build/ci-arm64 -R _corpus_replay --output-on-failure")

# Runs one line of runs, its output in a file of its own; prints its outcome and time.
run_one() {
  IFS='|' read -r name cpu targets command <<<"$1"
  local out=$log/$(echo "$name" | tr -c 'A-Za-z0-9_\n' '_').log
  local start=$SECONDS status=0
  QEMU_CPU=$cpu MARLET_KERNEL_TARGETS=$targets bash -c "$command" >"$out" 2>&1 ||
    status=$?
  if [ "$status" -eq 0 ]; then
    echo "passed: $name ($((SECONDS - start)) s)"
  else
    echo "FAILED: $name (status $status, $((SECONDS - start)) s; $out):"
    grep -E '^\[  FAILED  \]|Failure|[Aa]bort|[Ss]egmentation' "$out" | head -n 20 || tail -n 20 "$out"
  fi
  return "$status"
}
export -f run_one
export log

# Which target the dispatch chooses at each length, from the kernels' own report.
for entry in "${lengths[@]}"; do
  IFS=: read -r length cpu targets <<<"$entry"
  best=$(QEMU_CPU=$cpu qemu-aarch64 "$bin/kernel_tests" --gtest_brief=1 \
           --gtest_filter=KernelTargets.ARestrictionRunsThatTargetAndTheBestComesBack |
         sed -n 's/^kernels run \([A-Z0-9_]*\);.*/\1/p')
  echo "arm64, $length: the kernels run ${best:-?} by default; these runs take $targets"
done

status=0
printf '%s\n' "${runs[@]}" |
  xargs -d '\n' -P "$jobs" -I{} bash -c 'run_one "$1"' _ {} || status=$?
if [ "$status" -ne 0 ]; then
  echo "arm64: some runs failed (outputs in $log)"
  exit 1
fi
echo "arm64: every run passed"
