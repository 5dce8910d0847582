#!/usr/bin/env bash
# Builds the Windows DLLs for i686 and x86-64 with mingw-w64 (warnings as errors), with their
# dependencies from Debian's sources (dev/build-windows-deps.sh), and runs their tests under Wine:
# the kernels at every target this processor runs, the library under each of the ten active code
# pages, every high byte through the system's decoder against the platform layer's tables, a host
# that loads marletbridge.dll with LoadLibrary, and the DLLs' export and import tables.
#
#   dev/run-windows-tests.sh
#
# Everything lands in build/windows: the dependencies, a build per architecture
# (build/windows/ARCH/bin holds the DLLs), and Wine's prefix, made afresh when missing, quiet and
# without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
dev/setup-debian.sh tests

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
dev/build-windows-deps.sh build/windows/deps

export WINEPREFIX=$PWD/build/windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# Wine's server for this prefix outlives the last program by a few seconds: ended with the run.
trap 'wineserver -k 2>/dev/null || true' EXIT

for arch in i686 x86_64; do
  build=build/windows/$arch
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-$arch.cmake \
    -DMARLET_WINDOWS_DEPS="$PWD/build/windows/deps/$arch" -DCMAKE_BUILD_TYPE=Release \
    -DMARLET_WERROR=ON -DCMAKE_CROSSCOMPILING_EMULATOR=wine >/dev/null
  cmake --build "$build" -j "$jobs"
  ctest --test-dir "$build" -j "$jobs" --output-on-failure
done
echo "Windows tests passed"
