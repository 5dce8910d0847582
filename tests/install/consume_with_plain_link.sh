#!/usr/bin/env bash
# Compiles the consumer program against the installed tree with -lmarlet alone, as people type
# it first, and runs it: the development libmarlet.so names the libraries a caller needs beside
# it.
#   consume_with_plain_link.sh C_COMPILER PREFIX LIBDIR WORK_DIR
set -euo pipefail
# shellcheck source=compile_arguments.sh
source "$(dirname "$0")/compile_arguments.sh" "$@"
source=$(cd "$(dirname "$0")/consumer" && pwd)/consumer.c
"$c_compiler" -std=c99 -pedantic -Wall -Wextra -Werror -I"$prefix/include" "$source" \
  -o "$work_dir/consumer" -L"$prefix/$libdir" -lmarlet
LD_LIBRARY_PATH="$prefix/$libdir" "$work_dir/consumer"
