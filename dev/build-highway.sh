#!/usr/bin/env bash
# Builds Highway 1.0.3, the kernels' vector library, from Debian's source package as a static,
# position-independent library that the project's shared libraries link into themselves: Debian
# ships it as a shared library only, whose load-time constructor (the benchmark timer's
# resolution) costs every process that loads libmarlet milliseconds.
#
#   dev/build-highway.sh [x86_64|aarch64]    (default: this machine's processor)
#
# Installs into build/deps/highway/TRIPLET (x86_64-linux-gnu, aarch64-linux-gnu), where the
# presets and cmake/MarletHighway.cmake look for it; aarch64 is cross-built with the arm64
# stage's toolchain file. Only the library itself is built: no tests, examples or contrib. Does
# nothing when that prefix is already complete, so every stage of dev/run-tests.sh calls it.
set -euo pipefail
cd "$(dirname "$0")/.."
processor=${1:-$(uname -m)}
case "$processor" in
  x86_64) toolchain=() ;;
  aarch64) toolchain=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/aarch64-linux-gnu.cmake") ;;
  *)
    echo "usage: $0 [x86_64|aarch64]" >&2
    exit 1
    ;;
esac
root=$PWD/build/deps
prefix=$root/highway/$processor-linux-gnu
[ -f "$prefix/.complete" ] && exit 0

log=$root/highway-$processor.log
mkdir -p "$root"
: >"$log"
# Runs a step with its output in the log, shown only when it fails.
quietly() {
  if ! "$@" >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "$(basename "$0"): failed: $*; the whole output is in $log" >&2
    exit 1
  fi
}

source_dir=$root/src/highway-1.0.3
if [ ! -f "$source_dir/CMakeLists.txt" ]; then
  rm -rf "$root/src"/highway-*
  quietly dev/fetch-debian-sources.sh "$root/src" highway
  # Exactly the version the kernels are written against.
  [ -f "$source_dir/CMakeLists.txt" ] || {
    echo "$(basename "$0"): Debian's highway is not 1.0.3: $(ls "$root/src")" >&2
    exit 1
  }
fi

echo "building Highway 1.0.3 (static) for $processor into $prefix"
work=$root/work/highway-$processor
rm -rf "$work" "$prefix"
quietly cmake -S "$source_dir" -B "$work" -G Ninja "${toolchain[@]}" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_TESTING=OFF \
  -DHWY_ENABLE_TESTS=OFF -DHWY_ENABLE_EXAMPLES=OFF -DHWY_ENABLE_CONTRIB=OFF \
  -DHWY_WARNINGS_ARE_ERRORS=OFF
# The library, and the small test helper library that Highway's install step insists on.
quietly cmake --build "$work" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target hwy hwy_test
quietly cmake --install "$work"
rm -rf "$work"
touch "$prefix/.complete"
