#!/usr/bin/env bash
# Compiles the consumer program against the installed tree with the flags of pkg-config marlet,
# and runs it.
#   consume_with_pkg_config.sh C_COMPILER PREFIX LIBDIR WORK_DIR
set -euo pipefail
# shellcheck source=compile_arguments.sh
source "$(dirname "$0")/compile_arguments.sh" "$@"
source=$(cd "$(dirname "$0")/consumer" && pwd)/consumer.c
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
read -r -a cflags <<<"$(pkg-config --cflags marlet)"
read -r -a libs <<<"$(pkg-config --libs marlet)"
# The prefix is no system folder: the program finds the libraries through its run path.
"$c_compiler" -std=c99 -pedantic -Wall -Wextra -Werror "${cflags[@]}" "$source" \
  -o "$work_dir/consumer" "${libs[@]}" -Wl,-rpath,"$(pkg-config --variable=libdir marlet)"
env -u LD_LIBRARY_PATH "$work_dir/consumer"
