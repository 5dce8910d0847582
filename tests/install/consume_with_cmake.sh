#!/usr/bin/env bash
# Builds the consumer project against the installed tree with find_package(marlet) and runs it;
# it must need nothing beyond the prefix's libraries and the C and C++ runtimes (no Highway, which
# the libraries hold inside them).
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
if grep -nE "libhwy|-lhwy" "$work_dir/build.ninja"; then
  echo "the consumer is linked with Highway"
  exit 1
fi
extra=$(env -u LD_LIBRARY_PATH -u LD_PRELOAD ldd "$work_dir/consumer" | awk '{print $1}' |
          xargs -n1 basename |
          grep -vE '^(lib(marlet|vorelhost|wincompat)\.so\.1|libc\.so\.6|libm\.so\.6|libstdc\+\+\.so\.6|libgcc_s\.so\.1|ld-linux[-a-z0-9_.]*\.so\.[0-9]+|linux-vdso\.so\.1)$' ||
          true)
if [ -n "$extra" ]; then
  echo "the consumer loads more than the prefix's libraries and the runtimes:" $extra
  exit 1
fi
env -u LD_LIBRARY_PATH "$work_dir/consumer"
