#!/usr/bin/env bash
# Runs every command of the README's transcripts (the lines of a ``` block that start with "$ ")
# with the installed programs in place of build/example/bin/, and compares what each prints, on
# standard output and error, with the lines the README shows after it.
#   readme_transcripts.sh PREFIX BINDIR WORK_DIR
set -euo pipefail
prefix=$(cd "$1" && pwd)
bindir=$2
work_dir=$3
readme=$(cd "$(dirname "$0")/../.." && pwd)/README.md
rm -rf "$work_dir"
mkdir -p "$work_dir"

# Each transcript command to a file of its own (N.command) with what it must print (N.expected).
awk -v dir="$work_dir" '
  /^```/ { inside = !inside; file = ""; next }
  inside && /^\$ / { ++n; file = dir "/" n; print substr($0, 3) > (file ".command");
                     printf "" > (file ".expected"); next }
  inside && file != "" { print > (file ".expected") }
' "$readme"
count=$(find "$work_dir" -name '*.command' | wc -l)
[ "$count" -gt 0 ] || { echo "$readme: no transcript found"; exit 1; }

cd "$work_dir"
failed=0
for command_file in *.command; do
  number=${command_file%.command}
  command=$(sed "s#build/example/bin/#$prefix/$bindir/#g" "$command_file")
  bash -c "$command" >"$number.output" 2>&1 || true
  if ! diff -u "$number.expected" "$number.output"; then
    echo "README: \$ $(cat "$command_file")"
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "each of the README's $count transcript commands prints what it shows"
exit "$failed"
