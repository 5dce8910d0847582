#!/usr/bin/env python3
"""Medians of two benchmarks' rows, run in turn (dev/compare-revisions.sh), and their ratio.

   compare-report.py [--old-name NAME] [--limit 1.05] OLD.json... -- NEW.json...

Prints a Markdown table of every row that both sides have: the median time per iteration of
each and new / old. A row whose ratio exceeds the limit is marked, and the status is then 1.
"""

import argparse
import json
import statistics
import sys


def times(paths):
    """{row name: [real time per iteration in ns, one per run]}"""
    rows = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate" or b.get("error_occurred"):
                continue
            scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}[b.get("time_unit", "ns")]
            rows.setdefault(b["name"], []).append(b["real_time"] * scale)
    return rows


def main():
    args = sys.argv[1:]
    if "--" not in args:
        sys.exit("usage: compare-report.py [--old-name NAME] [--limit R] OLD.json... -- NEW.json...")
    split = args.index("--")
    parser = argparse.ArgumentParser()
    parser.add_argument("--old-name", default="old")
    parser.add_argument("--limit", type=float, default=1.05)
    parser.add_argument("old", nargs="+")
    options = parser.parse_args(args[:split])
    old = times(options.old)
    new = times(args[split + 1:])
    common = [name for name in new if name in old]
    print(f"| row | {options.old_name} (ns) | this tree (ns) | ratio | |")
    print("|---|---:|---:|---:|---|")
    slower = 0
    for name in common:
        before = statistics.median(old[name])
        after = statistics.median(new[name])
        ratio = after / before if before > 0 else float("inf")
        mark = "slower" if ratio > options.limit else ""
        slower += bool(mark)
        print(f"| `{name}` | {before:.4g} | {after:.4g} | {ratio:.3f} | {mark} |")
    only_new = [name for name in new if name not in old]
    print(f"\n{len(common)} rows compared, {slower} more than "
          f"{(options.limit - 1) * 100:.0f} % slower; {len(only_new)} rows only in this tree.")
    return 1 if slower else 0


if __name__ == "__main__":
    sys.exit(main())
