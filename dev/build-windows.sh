#!/usr/bin/env bash
# Builds marlet.dll and marletbridge.dll for 32-bit and 64-bit Windows with mingw-w64, warnings as
# errors, their dependencies first (dev/build-windows-deps.sh). Each architecture lands in
# build/windows/ARCH: the DLLs in bin/ beside libintl-8.dll and the stand-in host's DLLs, import
# libraries in lib/, the message catalogs in share/locale.
#
#   dev/build-windows.sh [--tests] [ARCH...]    (ARCH: i686, x86_64; both by default)
#
# With --tests it also builds the tests and the kernels' fuzz replays, which dev/run-windows-tests.sh runs under Wine
# (CMAKE_CROSSCOMPILING_EMULATOR); the build itself never starts Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
tests=OFF
if [ "${1:-}" = --tests ]; then
  tests=ON
  shift
fi
architectures=("$@")
[ ${#architectures[@]} -gt 0 ] || architectures=(i686 x86_64)
for arch in "${architectures[@]}"; do
  case "$arch" in
    i686 | x86_64) ;;
    *)
      echo "usage: $0 [--tests] [i686] [x86_64]" >&2
      exit 1
      ;;
  esac
done

dev/setup-debian.sh tests
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
dev/build-windows-deps.sh build/windows/deps

for arch in "${architectures[@]}"; do
  build=build/windows/$arch
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-$arch.cmake \
    -DMARLET_WINDOWS_DEPS="$PWD/build/windows/deps/$arch" -DCMAKE_BUILD_TYPE=Release \
    -DMARLET_WERROR=ON -DMARLET_BUILD_TESTS=$tests -DMARLET_BUILD_FUZZ=$tests \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine >/dev/null
  cmake --build "$build" -j "$jobs"
done
