#!/usr/bin/env bash
# Sets up and builds the project, then runs the example: the vorel host program loading the
# marletbridge plug-in and converting a file and a matrix.
set -euo pipefail
cd "$(dirname "$0")/.."
dev/setup-debian.sh
cmake --preset release -DMARLET_BUILD_TESTS=OFF >/dev/null
cmake --build --preset release -j "$(nproc)" --target vorel marletbridge
exec build/release/bin/vorel examples/convert.vorel
