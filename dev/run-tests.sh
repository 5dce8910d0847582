#!/usr/bin/env bash
# Sets up, builds and passes every test: a release build with warnings as errors (benchmarks and
# fuzz replays built, one short benchmark pass, and the checks of the tree it installs: exports,
# headers, C consumers through CMake and pkg-config, the README's example, vorel from the runtime
# files), the same suite under AddressSanitizer and UBSan, under ThreadSanitizer, and built by
# clang; the library suite on the plain kernels alone; the library and bridge suites and the
# example program under valgrind; every fuzz target for a minute; the kernels and the library on
# arm64 under qemu (dev/run-arm64-tests.sh); and the formatting check. Reads
# nothing outside the repository.
set -euo pipefail
cd "$(dirname "$0")/.."
dev/setup-debian.sh tests

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

cmake --preset ci-asan >/dev/null
cmake --build --preset ci-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --preset ci-asan -j "$jobs"

cmake --preset ci-tsan >/dev/null
cmake --build --preset ci-tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1 ctest --preset ci-tsan -j "$jobs"

# The other compiler, unoptimised: what it emits out of line must not leak into the exports.
cmake --preset ci-clang >/dev/null
cmake --build --preset ci-clang -j "$jobs"
ctest --preset ci-clang -j "$jobs"

cmake --preset scalar >/dev/null
cmake --build --preset scalar -j "$jobs" --target library_tests
# The plain kernels alone must pass the same conversion tests.
build/scalar/bin/library_tests --gtest_brief=1

# Fair scheduling: valgrind runs one thread at a time, and without it a busy thread can keep the
# others waiting for minutes.
memcheck=(valgrind --fair-sched=yes --error-exitcode=1 --leak-check=full
          --errors-for-leak-kinds=definite -q --suppressions=tests/valgrind/ld_so.supp)
# The one-fault sweeps run under AddressSanitizer above; under valgrind they would take minutes.
"${memcheck[@]}" build/ci/bin/library_tests --gtest_brief=1 --gtest_filter=-OneFault*
"${memcheck[@]}" build/ci/bin/bridge_tests --gtest_brief=1
# The program end to end, the plug-in loaded with dlopen, every host block accounted for.
mkdir -p build/ci/example
sed 's#"build/#"build/ci/example/#g' examples/convert.vorel >build/ci/example/convert.vorel
"${memcheck[@]}" build/ci/bin/vorel --leak-report build/ci/example/convert.vorel >/dev/null

# Every fuzz target for a bounded time; a finding fails the run.
dev/run-fuzzers.sh

# The kernels and the library cross-built for arm64, at each of its targets and vector lengths
# under qemu-aarch64.
dev/run-arm64-tests.sh

dev/check-format.sh
echo "all tests passed"
