# shellcheck shell=bash disable=SC2034 # (the scripts that source this file use the variables)
# Sourced, with their arguments, by the scripts that compile a C program against the installed
# tree: C_COMPILER PREFIX LIBDIR WORK_DIR. Sets c_compiler, prefix, libdir and work_dir, and makes
# work_dir afresh.
c_compiler=$1
prefix=$2
libdir=$3
work_dir=$4
rm -rf "$work_dir"
mkdir -p "$work_dir"
