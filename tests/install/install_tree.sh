#!/usr/bin/env bash
# Installs the build tree into a fresh prefix, the tree that the other install checks use.
#   install_tree.sh BUILD_DIR PREFIX
set -euo pipefail
build_dir=$1
prefix=$2
rm -rf "$prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
echo "installed into $prefix"
