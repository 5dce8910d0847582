#!/usr/bin/env bash
# Sets up, builds and passes every test: a release build with warnings as errors (benchmarks and
# fuzz replays built, one short benchmark pass, and the checks of the tree it installs: exports,
# headers, C consumers through CMake and pkg-config, the README's example, vorel from the runtime
# files), the same suite under AddressSanitizer and UBSan, under ThreadSanitizer, and built by
# clang; the library suite on the plain kernels alone; the library, bridge and host suites and
# the example program under valgrind; every fuzz target for a minute (less on few processors);
# the Windows DLLs of both architectures under Wine (dev/run-windows-tests.sh); the kernels and the library on arm64 under
# qemu (dev/run-arm64-tests.sh); and the formatting check. The release build and the plain kernels
# run the one-fault sweeps in full, the other stages a fixed sample of them. Each stage prints its
# time. Reads nothing outside the repository but Debian's source packages of Highway (built static
# for every stage) and gettext (for the Windows build).
set -euo pipefail
cd "$(dirname "$0")/.."
dev/setup-debian.sh tests

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
started=$SECONDS
stage_started=$SECONDS
# Ends a stage: its name and minutes, so that a slow one shows in the log.
stage_done() {
  printf 'stage %s: %d min %02d s\n' "$1" $(((SECONDS - stage_started) / 60)) \
    $(((SECONDS - stage_started) % 60))
  stage_started=$SECONDS
}
stage_done setup

# Highway, static, from Debian's source package: built once here, for every Linux stage below.
dev/build-highway.sh
stage_done highway

# The release build runs every one-fault sweep in full; the stages after it, where each text costs
# many times more, take the sweeps' fixed sample (tests/support/one_fault_text.h). On four
# processors or fewer, the sweeps of the 64-byte targets, whose blocks hold sixteen times the
# placements of a 16-byte target's, take the sample too (it meets every vector boundary); the
# narrower targets and the plain kernels are still swept in full.
MARLET_ONE_FAULT_SWEEP=full
export MARLET_ONE_FAULT_SWEEP
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
wide_target_tests='^Targets/.*/AVX3(_DL)?( |$)'
if ((jobs <= 4)); then
  ctest --preset ci -j "$jobs" -E "$wide_target_tests"
  MARLET_ONE_FAULT_SWEEP=sample ctest --preset ci -j "$jobs" -R "$wide_target_tests"
else
  ctest --preset ci -j "$jobs"
fi
stage_done release

MARLET_ONE_FAULT_SWEEP=sample
cmake --preset ci-asan >/dev/null
cmake --build --preset ci-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --preset ci-asan -j "$jobs"
stage_done asan

# ThreadSanitizer finds races, so it leaves out the long sweeps that run one thread over the
# kernels and the converters (every kernel target's sweep, the one-fault texts, the lines of
# gigabytes): the stages above and below run them, and their one shared state, the kernel target
# chosen on first use, is the first-use tests' own, which run here with everything else.
single_thread_sweeps='^Targets/|OneFault|^LineTooLong[.]|LongSingleByteText'
cmake --preset ci-tsan >/dev/null
cmake --build --preset ci-tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1 ctest --preset ci-tsan -j "$jobs" -E "$single_thread_sweeps"
stage_done tsan

# The other compiler, unoptimised: what it emits out of line must not leak into the exports.
# Unoptimised, its x86 targets' kernels are not the code a clang user runs, so their long sweeps
# (one fault at every place, every code point at every place), which g++'s builds run, are left
# out here; their other cases run, and clang's own fallback target, EMU128, is swept too. So are
# the two lines of gigabytes, which the release build converts in seconds and this one in a minute.
clang_leaves_out='^Targets/[^/]*(OneFault|EveryCodePointAtEveryBlockPosition)[^/]*/(SSSE3|SSE4|AVX2|AVX3|AVX3_DL)( |$)'
clang_leaves_out+='|^LineTooLong[.]TheLargestUtf8FormConverts$|[.]ALineLongerThanTheLibraryTakesConvertsInBoundedMemory$'
cmake --preset ci-clang >/dev/null
cmake --build --preset ci-clang -j "$jobs"
ctest --preset ci-clang -j "$jobs" -E "$clang_leaves_out"
stage_done clang

cmake --preset scalar >/dev/null
cmake --build --preset scalar -j "$jobs" --target library_tests
# The plain kernels alone must pass the same conversion tests, the one-fault sweeps in full.
MARLET_ONE_FAULT_SWEEP=full build/scalar/bin/library_tests --gtest_brief=1
stage_done scalar

# Fair scheduling: valgrind runs one thread at a time, and without it a busy thread can keep the
# others waiting for minutes.
memcheck=(valgrind --fair-sched=yes --error-exitcode=1 --leak-check=full
          --errors-for-leak-kinds=definite -q --suppressions=tests/valgrind/ld_so.supp)
# The one-fault sweeps take their sample here too (MARLET_ONE_FAULT_SWEEP, above).
"${memcheck[@]}" build/ci/bin/library_tests --gtest_brief=1
"${memcheck[@]}" build/ci/bin/bridge_tests --gtest_brief=1
"${memcheck[@]}" build/ci/bin/host_tests --gtest_brief=1
# The program end to end, the plug-in loaded with dlopen, every host block accounted for.
mkdir -p build/ci/example
sed 's#"build/#"build/ci/example/#g' examples/convert.vorel >build/ci/example/convert.vorel
"${memcheck[@]}" build/ci/bin/vorel --leak-report build/ci/example/convert.vorel >/dev/null
# The host's heap gives valgrind blocks it tracks: one left unreleased is reported lost.
leak_report=$("${memcheck[@]}" build/ci/bin/leaked_host_block 2>&1 || true)
grep -q "definitely lost" <<<"$leak_report" ||
  { echo "valgrind did not see the host block left unreleased" >&2; exit 1; }
stage_done valgrind

# Every fuzz target for a bounded time; a finding fails the run.
dev/run-fuzzers.sh
stage_done fuzz

# The Windows DLLs of both architectures, built with mingw-w64 and tested under Wine.
dev/run-windows-tests.sh
stage_done windows

# The kernels and the library cross-built for arm64, at each of its targets and vector lengths
# under qemu-aarch64.
dev/run-arm64-tests.sh
stage_done arm64

dev/check-format.sh
stage_done format
printf 'all tests passed in %d min %02d s\n' $(((SECONDS - started) / 60)) $(((SECONDS - started) % 60))
