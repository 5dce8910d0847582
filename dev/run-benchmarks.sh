#!/usr/bin/env bash
# Builds the benchmark with the "bench" preset, runs it, and writes bench/RESULTS.md and
# bench/results.png from its JSON output.
#
#   dev/run-benchmarks.sh            full run: every size, 5 repetitions, medians reported
#   dev/run-benchmarks.sh --short    one brief pass over the 4 KiB benchmarks and the small
#                                        matrices (what CI runs); report left in the build folder
#
# Any further arguments go to the benchmark program, e.g. --benchmark_filter=utftolatin.
# BENCH_BUILD_DIR overrides the build folder of the preset (build/bench).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

short=0
if [[ "${1:-}" == "--short" ]]; then
  short=1
  shift
fi

build_dir=${BENCH_BUILD_DIR:-$root/build/bench}
"$root/dev/build-highway.sh"
if [[ -n "${BENCH_BUILD_DIR:-}" ]]; then
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMARLET_BUILD_BENCH=ON -DMARLET_BUILD_TESTS=OFF
  cmake --build "$build_dir" --target marlet_bench
else
  cmake --preset bench
  cmake --build --preset bench --target marlet_bench
fi

if ((short)); then
  json=$build_dir/marlet_bench_short.json
  markdown=$build_dir/RESULTS_short.md
  png=$build_dir/results_short.png
  run_args=("--benchmark_filter=/(4KiB|1e3)(/real_time)?$" --benchmark_min_time=0.01)
  report_args=(--size 4KiB)
else
  json=$build_dir/marlet_bench.json
  markdown=$root/bench/RESULTS.md
  png=$root/bench/results.png
  # The machine is shared: medians of five repetitions ride out most of the noise.
  run_args=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
  report_args=()
fi

"$build_dir/bin/marlet_bench" "${run_args[@]}" --benchmark_out="$json" \
  --benchmark_out_format=json "$@"

# The chart needs matplotlib (python3-matplotlib); take the first Python that has it.
python=python3
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c "import matplotlib" 2>/dev/null; then
    python=$candidate
    break
  fi
done
"$python" "$root/dev/bench-report.py" "$json" --markdown "$markdown" --png "$png" \
  ${report_args[@]+"${report_args[@]}"}
echo "report: $markdown, chart: $png"
