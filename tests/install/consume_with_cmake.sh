#!/usr/bin/env bash
# Builds the consumer project against the installed tree with find_package(marlet) and runs it.
#   consume_with_cmake.sh C_COMPILER PREFIX WORK_DIR
set -euo pipefail
c_compiler=$1
prefix=$2
work_dir=$3
source_dir=$(cd "$(dirname "$0")/consumer" && pwd)
rm -rf "$work_dir"
# Nothing but the prefix to find it by.
cmake -S "$source_dir" -B "$work_dir" -G Ninja -DCMAKE_C_COMPILER="$c_compiler" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >/dev/null
cmake --build "$work_dir" >/dev/null
env -u LD_LIBRARY_PATH "$work_dir/consumer"
