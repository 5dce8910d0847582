#!/usr/bin/env bash
# Sets up and builds the project, then runs the example: the vorel host program loading the
# marletbridge plug-in and converting a file and a matrix; marletconv is built beside it. Needs
# a C++ compiler, CMake and Ninja (installed when missing, see setup-debian.sh), and Highway built
# static from Debian's source package (dev/build-highway.sh, once); builds in build/example,
# without the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
dev/setup-debian.sh example
dev/build-highway.sh
cmake --preset example >/dev/null
echo "building (log in build/example-build.log) ..."
if ! cmake --build --preset example -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
    --target vorel marletbridge marletconv >build/example-build.log 2>&1; then
  cat build/example-build.log
  exit 1
fi
echo "running: build/example/bin/vorel examples/convert.vorel"
echo
build/example/bin/vorel examples/convert.vorel
echo
echo "files written: build/french_latin1.txt (Latin), build/french_utf8_again.txt (UTF-8 again)"
cmp -s examples/french_utf8.txt build/french_utf8_again.txt && echo "the round trip gave back the original file, byte for byte"
