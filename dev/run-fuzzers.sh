#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and UBSan) and runs each for a bounded
# time from its seeds, failing on the first finding. FUZZ_SECONDS sets the time per target
# (default 60, or less where the targets need more than two rounds on the processors given:
# two minutes of rounds shared among them, at least 30 s each); CMAKE_BUILD_PARALLEL_LEVEL
# targets run side by side (as many as the machine has processors by default). A finding leaves its input in build/ci-fuzz/findings/TARGET/: add it to
# the target's corpus under a name that says what broke, with the fix, so that CTest replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
dev/build-highway.sh
cmake --preset ci-fuzz >/dev/null
cmake --build --preset ci-fuzz -j "$jobs"

build=build/ci-fuzz
list=$build/fuzz-targets.txt
[ -s "$list" ] || { echo "no fuzz targets listed in $list" >&2; exit 1; }
# One target on each processor the build may use: a libFuzzer run keeps one busy.
parallel=$(( jobs > 0 ? jobs : 1 ))
if [ -z "${FUZZ_SECONDS:-}" ]; then
  targets=$(grep -c . "$list")
  shared=$(( 120 * parallel / targets ))
  (( shared < seconds )) && seconds=$(( shared > 30 ? shared : 30 ))
fi
status=0
pids=()
names=()
while read -r target corpus; do
  [ -n "$target" ] || continue
  work=$build/fuzz-work/$target
  findings=$build/findings/$target
  rm -rf "$work" "$findings"
  mkdir -p "$work" "$findings"
  cp fuzz/corpus/"$corpus"/* "$work"/ 2>/dev/null || true
  "$build/bin/$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" >"$build/$target.log" 2>&1 &
  pids+=($!)
  names+=("$target")
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}" || { echo "fuzz: ${names[0]} found a fault, see $build/${names[0]}.log" >&2; status=1; }
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done <"$list"
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || { echo "fuzz: ${names[$i]} found a fault, see $build/${names[$i]}.log" >&2; status=1; }
done
while read -r target corpus; do
  [ -n "$target" ] || continue
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$target.log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz: $target: $runs runs in ${seconds} s"
done <"$list"
[ "$status" -eq 0 ] || tail -n 30 "$build"/*.log >&2
exit "$status"
