#!/usr/bin/env bash
# Builds the Windows DLLs for i686 and x86-64 with mingw-w64 and their tests (dev/build-windows.sh)
# and runs the tests under Wine: the kernels at every target this processor runs, both conversions
# under each of the ten active code pages, every high byte through the system's decoder against
# the platform layer's tables, a host that loads marletbridge.dll with LoadLibrary, and the DLLs'
# export and import tables.
#
#   dev/run-windows-tests.sh
#
# Wine's prefix is build/windows/wine, made afresh when missing, quiet and without a display.
set -euo pipefail
cd "$(dirname "$0")/.."

export WINEPREFIX=$PWD/build/windows/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
# The x86-64 kernels are swept in full natively by the Linux stages; here the code that differs
# is the compiler's for Windows (and for 32-bit), which a sample of each sweep meets at every
# vector boundary.
export MARLET_ONE_FAULT_SWEEP=sample
# Wine's server for this prefix stays until it is told to end: ended with the run.
trap 'wineserver -k 2>/dev/null || true' EXIT

dev/build-windows.sh --tests i686 x86_64
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# One server for the whole run, and the prefix with Wine's own services made once, before the
# tests start Wine side by side. A service that a test's program started would keep that test's
# output open, and ctest's slot with it, until the server ended.
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wineboot --init </dev/null >/dev/null 2>&1
# A test Wine fails to start now and then ("recvmsg: Connection reset by peer") gets a second
# run; a real failure fails both.
for arch in i686 x86_64; do
  ctest --test-dir build/windows/$arch -j "$jobs" --output-on-failure --repeat until-pass:2
done
echo "Windows tests passed"
