#!/usr/bin/env bash
# Compiles the C example of the README exactly as printed there, with the compile line printed
# there, against the installed tree; runs it and compares its output with the one the README
# shows. The same source then passes a strict compile (C99, pedantic, warnings as errors).
#   readme_example.sh C_COMPILER PREFIX LIBDIR WORK_DIR
set -euo pipefail
readme=$(cd "$(dirname "$0")/../.." && pwd)/README.md
# shellcheck source=compile_arguments.sh
source "$(dirname "$0")/compile_arguments.sh" "$@"
mkdir "$work_dir/tools"

# The first block of each kind in the section "Using the library from C": the program (```c),
# the compile line (```sh) and what the program prints (```text).
block() {
  awk -v kind="$1" '
    /^## / { inside = ($0 == "## Using the library from C") }
    inside && !done && $0 == "```" kind { taking = 1; next }
    taking && $0 == "```" { taking = 0; done = 1 }
    taking { print }
  ' "$readme"
}
block c >"$work_dir/example.c"
block sh >"$work_dir/compile.sh"
block text >"$work_dir/expected.txt"
for part in example.c compile.sh expected.txt; do
  [ -s "$work_dir/$part" ] || { echo "$readme: no $part in \"Using the library from C\""; exit 1; }
done

# cc is the compiler under test; pkg-config finds the installed tree; the libraries are found at
# run time as the README says, through LD_LIBRARY_PATH.
ln -s "$(command -v "$c_compiler")" "$work_dir/tools/cc"
export PATH="$work_dir/tools:$PATH"
export PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"
cd "$work_dir"
echo "as printed: $(cat compile.sh)"
bash -euo pipefail compile.sh
LD_LIBRARY_PATH="$prefix/$libdir" ./example >output.txt
diff -u expected.txt output.txt
# shellcheck disable=SC2046
cc -std=c99 -pedantic -Wall -Wextra -Werror -fsyntax-only $(pkg-config --cflags marlet) example.c
echo "the README's example compiles as printed and prints what the README shows"
