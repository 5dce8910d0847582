#!/usr/bin/env bash
# Compiles the consumer program against the installed tree with -lmarlet alone, as people type
# it first, and runs it: the development libmarlet.so names the libraries a caller needs beside
# it.
#   consume_with_plain_link.sh C_COMPILER PREFIX LIBDIR WORK_DIR
set -euo pipefail
c_compiler=$1
prefix=$2
libdir=$3
work_dir=$4
source=$(cd "$(dirname "$0")/consumer" && pwd)/consumer.c
rm -rf "$work_dir"
mkdir -p "$work_dir"
"$c_compiler" -std=c99 -pedantic -Wall -Wextra -Werror -I"$prefix/include" "$source" \
  -o "$work_dir/consumer" -L"$prefix/$libdir" -lmarlet
LD_LIBRARY_PATH="$prefix/$libdir" "$work_dir/consumer"
