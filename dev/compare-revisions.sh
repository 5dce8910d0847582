#!/usr/bin/env bash
# Judges the working tree against another revision on this machine: builds REV's benchmark and
# this tree's (the "bench" preset), runs the two in turn in one session, ROUNDS times each, so
# that both see the same machine state, and prints for every row that both have the median
# time of each and their ratio; a row more than 5 % slower here is marked and makes the status
# 1.
#
#   dev/compare-revisions.sh REV [benchmark arguments...]
#   ROUNDS=5 dev/compare-revisions.sh v1.0.0 --benchmark_filter=/1MiB
#
# REV's sources are exported with git archive into build/compare/, and built there.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

if [[ $# -lt 1 ]]; then
  echo "usage: $0 REV [benchmark arguments...]" >&2
  exit 2
fi
rev=$1
shift
rounds=${ROUNDS:-3}
commit=$(git rev-parse --short "$rev^{commit}")

base=$root/build/compare
old_src=$base/src-$commit
if [[ ! -f $old_src/CMakeLists.txt ]]; then
  mkdir -p "$old_src"
  git archive "$commit" | tar -x -C "$old_src"
fi
# Build output goes to standard error: standard output is the table. Both link the static Highway
# of this tree (a revision from before it takes the system's, and ignores the prefix).
"$root/dev/build-highway.sh" >&2
cmake -S "$old_src" -B "$old_src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DMARLET_BUILD_BENCH=ON -DMARLET_BUILD_TESTS=OFF \
  -DMARLET_HIGHWAY_PREFIX="$root/build/deps/highway/$(uname -m)-linux-gnu" >&2
cmake --build "$old_src/build" --target marlet_bench >&2
cmake --preset bench >&2
cmake --build --preset bench --target marlet_bench >&2

runs=$base/runs-$commit
rm -rf "$runs"
mkdir -p "$runs"
for ((round = 1; round <= rounds; ++round)); do
  echo "round $round of $rounds: $commit, then this tree" >&2
  "$old_src/build/bin/marlet_bench" --benchmark_out="$runs/old-$round.json" \
    --benchmark_out_format=json "$@" >/dev/null
  "$root/build/bench/bin/marlet_bench" --benchmark_out="$runs/new-$round.json" \
    --benchmark_out_format=json "$@" >/dev/null
done

python3 "$root/dev/compare-report.py" --old-name "$commit" "$runs"/old-*.json -- \
  "$runs"/new-*.json
