#!/usr/bin/env bash
# Sets up, builds and passes every test: a release build with warnings as errors (benchmarks and
# fuzz replays built, one short benchmark pass), the same suite under AddressSanitizer and
# UBSan, the library suite under valgrind, and the formatting check.
set -euo pipefail
cd "$(dirname "$0")/.."
dev/setup-debian.sh

jobs=$(nproc)
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

cmake --preset ci-asan >/dev/null
cmake --build --preset ci-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --preset ci-asan -j "$jobs"

cmake --preset scalar >/dev/null
cmake --build --preset scalar -j "$jobs" --target library_tests
# The plain kernels alone must pass the same conversion tests.
build/scalar/bin/library_tests --gtest_brief=1

valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite -q \
  build/ci/bin/library_tests --gtest_brief=1

dev/check-format.sh
echo "all tests passed"
