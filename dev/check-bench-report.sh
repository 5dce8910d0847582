#!/usr/bin/env bash
# Writes the benchmark report and its chart from a run's JSON, with the first Python that has
# matplotlib, and checks that both came out. Exits 77 (skipped) where no Python has matplotlib.
#   check-bench-report.sh RESULTS.json OUT_DIR
set -euo pipefail
json=$1
out=$2
root=$(cd "$(dirname "$0")/.." && pwd)
python=""
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c "import matplotlib" 2>/dev/null; then
    python=$candidate
    break
  fi
done
[ -n "$python" ] || { echo "no Python with matplotlib"; exit 77; }
rm -rf "$out"
mkdir -p "$out"
"$python" "$root/dev/bench-report.py" "$json" --size 4KiB --markdown "$out/RESULTS.md" \
  --png "$out/results.png"
grep -q "^# " "$out/RESULTS.md" || { echo "$out/RESULTS.md: no report"; exit 1; }
# A PNG file starts with its signature.
[ "$(head -c 8 "$out/results.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
  { echo "$out/results.png: not a PNG"; exit 1; }
echo "report and chart written from $json"
