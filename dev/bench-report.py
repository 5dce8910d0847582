#!/usr/bin/env python3
"""Turns marlet_bench's JSON output into bench/RESULTS.md and bench/results.png.

Every ratio compares figures of the same run. With repetitions, the median of each benchmark is
used (run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true); without, the
single result. The table needs only the standard library; the chart needs matplotlib
(Debian's python3-matplotlib).

Usage: bench-report.py RESULTS.json [--markdown OUT.md] [--png OUT.png]
"""

import argparse
import json
import os
import statistics
import sys
from collections import defaultdict

SIZES = ["12B", "64B", "4KiB", "1MiB", "64MiB"]
CORPORA = ["ascii", "french", "latin_2byte", "french_cp1252"]
CORPUS_TITLES = {
    "ascii": "English ASCII",
    "french": "French-like UTF-8",
    "latin_2byte": "Two-byte Latin UTF-8",
    "french_cp1252": "French Windows-1252",
    "dense_french": "French dense with accents, UTF-8",
    "dense_french_cp1252": "French dense with accents, Windows-1252",
}
# The Highway targets the kernel rows are named after, best first; a run has those its machine runs.
KERNEL_TARGETS = ["AVX3_DL", "AVX3", "AVX2", "SSE4", "SSSE3", "SCALAR"]
KERNELS = [f"kernel_{t}" for t in KERNEL_TARGETS]
VALID_KERNELS = [f"valid_kernel_{t}" for t in KERNEL_TARGETS]
# Row order of the throughput tables: the floor, the peers, then ours.
CONVERTERS = [
    "memcpy",
    "strlen",
    "strdup_windows",
    "malloc_memcpy_free",
    "iconv_utf8_to_latin1",
    "icu_utf8_to_latin1",
    "kernel_plain",
    *KERNELS,
    "utftolatin",
    "valid_kernel_plain",
    *VALID_KERNELS,
    "IsValidUTF8",
    "iconv_cp1252_to_utf8",
    "icu_cp1252_to_utf8",
    "latintoutf",
]
OURS = ["utftolatin", "kernel_plain", *KERNELS, "IsValidUTF8", "valid_kernel_plain",
        *VALID_KERNELS, "latintoutf"]
# The plain kernel that each of ours is measured against.
PLAIN_KERNEL = {
    "utftolatin": "kernel_plain", **{k: "kernel_plain" for k in KERNELS},
    "IsValidUTF8": "valid_kernel_plain", **{k: "valid_kernel_plain" for k in VALID_KERNELS},
}
# The peers that do the same job as each of ours, by corpus encoding.
UTF8_PEERS = {"iconv": "iconv_utf8_to_latin1", "ICU": "icu_utf8_to_latin1"}
CP1252_PEERS = {"iconv": "iconv_cp1252_to_utf8", "ICU": "icu_cp1252_to_utf8"}
MATRIX_COMMANDS = [("utf8tolatin", "french"), ("latintoutf8", "french_cp1252"),
                   ("latintoutf8", "french")]
# Rows run again on large blocks under the vorel program's allocator tuning ("NAME_tuned"), shown
# in a section of their own beside the same rows under glibc's defaults.
TUNED_SUFFIX = "_tuned"
TUNED_ROWS = [("strdup_windows", "french"), ("utftolatin", "french"),
              ("latintoutf", "french_cp1252")]
TUNED_SIZES = ["1MiB", "64MiB"]
# (ours, corpus, at most this many times the control's time per call)
PER_CALL_TARGETS = [("utftolatin", "french", 2), ("latintoutf", "french_cp1252", 4)]
# (ours, corpus, at least this share of memcpy's throughput) at 64 MiB
LARGE_BLOCK_TARGETS = [("utftolatin", "ascii", 0.30), ("utftolatin", "french", 0.25),
                       ("latintoutf", "french_cp1252", 0.10)]
# (ours, peer, peer's name, corpus, at least) at 1 MiB, on a processor with AVX-512
AVX512_TARGETS = [("utftolatin", "memcpy", "memcpy", "french", 0.40),
                  ("utftolatin", "memcpy", "memcpy", "latin_2byte", 0.40),
                  ("utftolatin", "memcpy", "memcpy", "ascii", 0.65),
                  ("IsValidUTF8", "memcpy", "memcpy", "french", 0.60),
                  ("latintoutf", "memcpy", "memcpy", "french_cp1252", 0.20),
                  ("latintoutf", "icu_cp1252_to_utf8", "ICU", "french_cp1252", 15)]
# The programs end to end on a file, against iconv(1) doing the same job: (what, ours, peer,
# corpus). Each corpus also runs as one long line ("_one_line").
PROGRAM_JOBS = [("UTF-8 to ISO-8859-1, leaving out what it lacks", "marletconv_utf8_to_latin1",
                 "iconv1_utf8_to_latin1", "french"),
                ("Windows-1252 to UTF-8", "marletconv_cp1252_to_utf8", "iconv1_cp1252_to_utf8",
                 "french_cp1252"),
                ("-f UTF-8 -t ISO-8859-1", "marletconv_to_iso8859_1", "iconv1_to_iso8859_1",
                 "dense_french"),
                ("-f UTF-8 -t CP1252", "marletconv_to_cp1252", "iconv1_to_cp1252", "dense_french"),
                ("-f CP1252 -t UTF-8", "marletconv_cp1252_to_utf8", "iconv1_cp1252_to_utf8",
                 "dense_french_cp1252"),
                ("--to-latin, against iconv to ISO-8859-1", "marletconv_to_latin",
                 "iconv1_to_iso8859_1", "dense_french"),
                ("--to-utf8 --codepage 1252, against iconv from CP1252", "marletconv_to_utf8",
                 "iconv1_cp1252_to_utf8", "dense_french_cp1252"),
                ("vorel: writelines(utf8tolatin(readlines(IN)), OUT), against iconv -o OUT",
                 "vorel_utf8tolatin_lines", "iconv1_file_to_iso8859_1", "dense_french"),
                ("-f UTF-8 -t ISO-8859-1 -o OUT, against iconv -o OUT",
                 "marletconv_file_to_iso8859_1", "iconv1_file_to_iso8859_1", "dense_french")]
# The module's own rules, which iconv has no counterpart for.
PROGRAM_OWN_RULES = [("--to-latin (utftolatin)", "marletconv_to_latin", "french"),
                     ("--to-utf8 (latintoutf)", "marletconv_to_utf8", "french_cp1252")]
PROGRAM_SIZES = ["4KiB", "64MiB"]
PROGRAM_ROWS = {p for job in PROGRAM_JOBS for p in job[1:3]} | {r[1] for r in PROGRAM_OWN_RULES}
# A target set for another kind of processor than the one that ran.
NOT_JUDGED = "not judged"


def ns_per_call(gbps, size_bytes):
    return size_bytes / gbps if gbps else None


def load_results(path):
    """Returns (context, {(converter, corpus, size): result}, {(label, corpus, n): result}).

    A result is a dict with bytes_per_second, items_per_second, page_faults (per iteration),
    repetitions, or error.
    """
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    runs = defaultdict(list)
    medians = {}
    errors = {}
    for b in data.get("benchmarks", []):
        name = b.get("run_name", b["name"])
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "error")
            continue
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[name] = b
        else:
            runs[name].append(b)

    def summarise(name):
        if name in errors:
            return {"error": errors[name]}
        if name in medians:
            b = medians[name]
            return {
                "bytes_per_second": b.get("bytes_per_second"),
                "items_per_second": b.get("items_per_second"),
                "page_faults": b.get("page_faults"),
                "repetitions": b.get("repetitions", 0),
            }
        entries = runs[name]

        def median_of(key):
            values = [e[key] for e in entries if key in e]
            return statistics.median(values) if values else None

        return {
            "bytes_per_second": median_of("bytes_per_second"),
            "items_per_second": median_of("items_per_second"),
            "page_faults": median_of("page_faults"),
            "repetitions": len(entries),
        }

    corpus_runs = {}
    matrix_runs = {}
    for name in set(runs) | set(medians) | set(errors):
        # The programs are timed in real time, which their names end with.
        parts = name.removesuffix("/real_time").split("/")
        if parts[0] == "matrix" and len(parts) == 4:
            matrix_runs[(parts[1], parts[2], parts[3])] = summarise(name)
        elif len(parts) == 3:
            corpus_runs[(parts[0], parts[1], parts[2])] = summarise(name)
    return data.get("context", {}), corpus_runs, matrix_runs


def load_threads(path):
    """Returns {(job, size): {threads: calls per second}} from the threads/JOB/SIZE benchmarks.

    Each figure is the total over the threads, in real time (the median with repetitions).
    """
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    values = defaultdict(list)
    medians = {}
    for b in data.get("benchmarks", []):
        name = b.get("run_name", b["name"])
        parts = name.split("/")
        if parts[0] != "threads" or len(parts) < 4 or b.get("error_occurred"):
            continue
        threads = b.get("threads") or int(parts[-1].split(":")[1])
        key = (parts[1], parts[2], threads)
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                medians[key] = b.get("items_per_second")
        elif b.get("items_per_second") is not None:
            values[key].append(b["items_per_second"])
    out = defaultdict(dict)
    for key in set(values) | set(medians):
        rate = medians.get(key)
        if rate is None:
            rate = statistics.median(values[key])
        out[(key[0], key[1])][key[2]] = rate
    return dict(out)


THREAD_JOBS = ["utftolatin", "latintoutf", "IsValidUTF8", "malloc_memcpy_free"]
# Total calls per second with n threads, against n times one thread's.
THREAD_SCALING_LIMIT = 0.8


SIZE_TITLES = {"12B": "12 B", "64B": "64 B", "4KiB": "4 KiB", "1MiB": "1 MiB", "64MiB": "64 MiB"}
SIZE_BYTES = {"12B": 12, "64B": 64, "4KiB": 4 << 10, "1MiB": 1 << 20, "64MiB": 64 << 20}


class Report:
    def __init__(self, context, corpus_runs, matrix_runs, size="1MiB"):
        self.size = size  # where the throughput tables, ratios, targets and chart are read
        self.size_title = SIZE_TITLES.get(size, size)
        self.context = context
        self.runs = corpus_runs
        self.matrix = matrix_runs
        self.threads = {}
        # The large matrices when they ran, else the small ones of the short pass.
        self.elements = "1e6" if any(n == "1e6" for (_, _, n) in matrix_runs) else "1e3"
        self.elements_title = "10^6" if self.elements == "1e6" else "10^3"

    def gbps(self, converter, corpus, size=None):
        r = self.runs.get((converter, corpus, size or self.size))
        if not r or r.get("bytes_per_second") is None:
            return None
        return r["bytes_per_second"] / 1e9

    def error(self, converter, corpus, size=None):
        r = self.runs.get((converter, corpus, size or self.size))
        return r.get("error") if r else None

    def page_faults(self, converter, corpus, size):
        r = self.runs.get((converter, corpus, size))
        return r.get("page_faults") if r else None

    def ratio(self, ours, peer, corpus, size=None):
        a = self.gbps(ours, corpus, size)
        b = self.gbps(peer, corpus, size)
        return a / b if a and b else None

    def growth(self, converter, corpus):
        """Cost per byte at 64 MiB over cost per byte at 4 KiB."""
        small = self.gbps(converter, corpus, "4KiB")
        large = self.gbps(converter, corpus, "64MiB")
        return small / large if small and large else None

    def ns_per_element(self, label, corpus):
        r = self.matrix.get((label, corpus, self.elements))
        if not r or not r.get("items_per_second"):
            return None
        return 1e9 / r["items_per_second"]

    def matrix_bytes_per_element(self, label, corpus):
        r = self.matrix.get((label, corpus, self.elements))
        if not r or not r.get("items_per_second") or not r.get("bytes_per_second"):
            return None
        return r["bytes_per_second"] / r["items_per_second"]

    def converters_present(self):
        seen = {c for (c, _, _) in self.runs
                if not c.endswith(TUNED_SUFFIX) and c not in PROGRAM_ROWS}
        return [c for c in CONVERTERS if c in seen] + sorted(seen - set(CONVERTERS))

    def targets(self):
        """(what, measured, target text, passed or None when not measured, context)."""
        rows = []

        def add(what, value, limit, at_least, context="", judged=True):
            target = ("≥ " if at_least else "≤ ") + f"{limit:g}x"
            passed = None if value is None else (value >= limit if at_least else value <= limit)
            if not judged:
                passed = NOT_JUDGED
            rows.append((what, value, target, passed, context))

        def speeds(ours, peer, corpus):
            return f"{fmt(self.gbps(ours, corpus))} vs {fmt(self.gbps(peer, corpus))} GB/s"

        def ratio_target(ours, peer, peer_name, corpus, limit):
            add(f"`{ours}` {corpus} vs {peer_name}", self.ratio(ours, peer, corpus), limit, True,
                speeds(ours, peer, corpus))

        for corpus in ["ascii", "french", "latin_2byte"]:
            ratio_target("utftolatin", UTF8_PEERS["iconv"], "iconv", corpus, 10)
        for corpus in ["ascii", "french", "latin_2byte"]:
            ratio_target("utftolatin", UTF8_PEERS["ICU"], "ICU", corpus, 3)
        ratio_target("utftolatin", "memcpy", "memcpy", "ascii", 0.5)
        ratio_target("IsValidUTF8", "memcpy", "memcpy", "ascii", 1)
        ratio_target("IsValidUTF8", "memcpy", "memcpy", "french", 0.25)
        ratio_target("latintoutf", CP1252_PEERS["ICU"], "ICU", "french_cp1252", 4)
        for command, corpus in MATRIX_COMMANDS:
            ours = self.ns_per_element(command, corpus)
            host = self.ns_per_element("host_in_out", corpus)
            add(f"`{command}` {corpus} on {self.elements_title} strings vs host in-and-out, "
                "per element",
                ours / host if ours and host else None, 2, False,
                f"{fmt(ours, 1)} vs {fmt(host, 1)} ns/element")
        # On any machine: a call on 12 bytes against the C library's own allocating copy, and a
        # fresh 64 MiB result against memcpy into a warm buffer.
        for ours, corpus, limit in PER_CALL_TARGETS:
            a = self.gbps(ours, corpus, "12B")
            b = self.gbps("malloc_memcpy_free", corpus, "12B")
            add(f"`{ours}` {corpus}, 12 B: time per call vs malloc-memcpy-free",
                b / a if a and b else None, limit, False,
                f"{fmt(ns_per_call(a, 12), 1)} vs {fmt(ns_per_call(b, 12), 1)} ns")
        for ours, corpus, limit in LARGE_BLOCK_TARGETS:
            faults = self.page_faults(ours, corpus, "64MiB")
            context = (f"{fmt(self.gbps(ours, corpus, '64MiB'))} vs "
                       f"{fmt(self.gbps('memcpy', corpus, '64MiB'))} GB/s")
            if faults:
                context += f"; {faults:.0f} page faults per call"
            add(f"`{ours}` {corpus}, 64 MiB vs memcpy", self.ratio(ours, "memcpy", corpus, "64MiB"),
                limit, True, context)
        # Set for AVX-512: judged only where a 64-byte target ran.
        wide = str(self.context.get("marlet_target", "")).upper().startswith("AVX3")
        for ours, peer, peer_name, corpus, limit in AVX512_TARGETS:
            value = self.ratio(ours, peer, corpus, "1MiB")
            add(f"`{ours}` {corpus}, 1 MiB vs {peer_name} (AVX-512)", value, limit, True,
                f"{fmt(self.gbps(ours, corpus, '1MiB'))} vs {fmt(self.gbps(peer, corpus, '1MiB'))}"
                " GB/s", judged=wide)
        for job in ["utftolatin", "latintoutf"]:
            for size in ["12B", "4KiB"]:
                rates = self.threads.get((job, size), {})
                one = rates.get(1)
                for n in sorted(rates):
                    if n == 1 or not one:
                        continue
                    control = self.threads.get(("malloc_memcpy_free", size), {})
                    context = (f"{rates[n] / 1e6:.2f} M calls/s vs {one / 1e6:.2f} M on one; "
                               f"malloc-memcpy-free {fmt(scaling(control, n), 2)}")
                    add(f"`{job}` {size} on {n} threads, total ÷ ({n} × one thread)",
                        scaling(rates, n), THREAD_SCALING_LIMIT, True, context)
        return rows


def scaling(rates, n):
    """Total rate on n threads over n times the rate on one, or None."""
    one = rates.get(1)
    return rates[n] / (n * one) if one and n in rates else None


def threads_section(report):
    lines = []
    if not report.threads:
        return lines
    counts = sorted({n for rates in report.threads.values() for n in rates})
    lines.append("## Threads")
    lines.append("")
    lines.append("Every thread converts the same text in a loop and releases each result. Millions "
                 "of calls per second, summed over the threads (real time), and in brackets the "
                 "total over n times one thread's. `malloc_memcpy_free` is the machine's own "
                 "control: a block of the same size, a copy of the text, its release.")
    lines.append("")
    lines.append("| job | size | " + " | ".join(f"{n} thread{'s' if n > 1 else ''}"
                                                for n in counts) + " |")
    lines.append("|---|---|" + "---:|" * len(counts))
    for size in ["12B", "4KiB"]:
        for job in THREAD_JOBS:
            rates = report.threads.get((job, size))
            if not rates:
                continue
            cells = []
            for n in counts:
                if n not in rates:
                    cells.append("—")
                elif n == 1:
                    cells.append(f"{rates[n] / 1e6:.2f}")
                else:
                    cells.append(f"{rates[n] / 1e6:.2f} ({fmt(scaling(rates, n), 2)})")
            lines.append(f"| `{job}` | {size} | " + " | ".join(cells) + " |")
    lines.append("")
    return lines


def fmt(value, digits=2, suffix=""):
    if value is None:
        return "—"
    if value >= 100:
        return f"{value:.0f}{suffix}"
    if value >= 10:
        return f"{value:.1f}{suffix}"
    return f"{value:.{digits}f}{suffix}"


def cell(report, converter, corpus, size=None):
    if report.error(converter, corpus, size):
        return "error"
    return fmt(report.gbps(converter, corpus, size))


def program_ms(report, converter, corpus, size):
    """Milliseconds per run of a program on the file, from its bytes per second."""
    gbps = report.gbps(converter, corpus, size)
    return SIZE_BYTES[size] / (gbps * 1e9) * 1e3 if gbps else None


def programs_section(report, out):
    """marletconv against iconv(1) on the same files: what a user of the programs meets."""
    if not any(c in PROGRAM_ROWS for (c, _, _) in report.runs):
        return
    out("## The programs: marletconv against iconv(1), end to end")
    out("")
    out("Each program run as a child on the same file, its output thrown away (vorel's pipeline "
        "and its iconv peer write a file): milliseconds per "
        "run (start-up included), and our program's time over iconv's (below 1: ours is "
        "faster). `one line` is the same text with its line feeds made spaces.")
    out("")
    out("| job | text | size | ours ms | iconv ms | ours ÷ iconv |")
    out("|---|---|---|---:|---:|---:|")
    for what, ours, peer, corpus in PROGRAM_JOBS:
        for layout, name in (("lines", corpus), ("one line", corpus + "_one_line")):
            for size in PROGRAM_SIZES:
                a = program_ms(report, ours, name, size)
                b = program_ms(report, peer, name, size)
                if a is None and b is None:
                    continue
                out(f"| {what} | {CORPUS_TITLES.get(corpus, corpus)}, {layout} | {size} | "
                    f"{fmt(a, 3)} | {fmt(b, 3)} | {fmt(a / b if a and b else None, 2, 'x')} |")
    for what, ours, corpus in PROGRAM_OWN_RULES:
        for size in PROGRAM_SIZES:
            a = program_ms(report, ours, corpus, size)
            if a is not None:
                out(f"| {what} | {CORPUS_TITLES.get(corpus, corpus)}, lines | {size} | "
                    f"{fmt(a, 3)} | — | — |")
    out("")


def markdown(report, source_name):
    ctx = report.context
    lines = []
    out = lines.append
    repetitions = sorted({r.get("repetitions", 0) for r in report.runs.values() if "error" not in r})
    out("# Benchmark results")
    out("")
    out(f"Generated by `dev/bench-report.py` from `{source_name}`; see `bench/README.md`.")
    out("")
    caches = ", ".join(
        f"L{c.get('level')} {c.get('type', '')} {c.get('size', 0) // 1024} KiB"
        for c in ctx.get("caches", []))
    out(f"- Run: {ctx.get('date', '?')} on `{ctx.get('host_name', '?')}`, "
        f"{ctx.get('num_cpus', '?')} CPUs at {ctx.get('mhz_per_cpu', '?')} MHz ({caches})")
    out(f"- Kernel target: `{ctx.get('marlet_target', '?')}` "
        f"(not run on this machine: {ctx.get('marlet_targets_not_run', '?')}; "
        f"forced plain: {ctx.get('marlet_force_scalar', '?')}); "
        f"transparent huge pages: {ctx.get('transparent_hugepage', '?')}; "
        f"figures are medians of {', '.join(str(r) for r in repetitions) or '?'} repetition(s) "
        "(CPU time)")
    shares = ", ".join(
        f"{c} {float(ctx[k]) * 100:.1f} %" for c in CORPORA
        if (k := f"corpus_multibyte_share_{c}") in ctx)
    if shares:
        out(f"- Bytes in multi-byte characters (1 MiB corpora): {shares}")
    out("- GB/s are 10^9 bytes of input per second. Ratios are ours ÷ the peer's throughput, "
        "from the same run. iconv and ICU write into a buffer made once; `utftolatin` and "
        "`latintoutf` include their allocation, released with `MyHeapFree` in each iteration.")
    out("")
    programs_section(report, out)

    out("## Targets")
    out("")
    out(f"Ratios at {report.size_title}, commands on {report.elements_title} strings, unless a row "
        "names its size; the targets are set for 1 MiB and 10^6 strings on an AVX2 machine, "
        "except those marked AVX-512, and the 12 B and 64 MiB rows, which hold on any machine.")
    out("")
    out("| target | measured | required | result | figures |")
    out("|---|---:|---:|---|---|")
    for what, value, target, passed, context in report.targets():
        if passed is NOT_JUDGED:
            result = "not judged: no AVX-512 here"
        else:
            result = "not measured" if passed is None else ("pass" if passed else "**FAIL**")
        out(f"| {what} | {fmt(value, 2, 'x')} | {target} | {result} | {context} |")
    out("")

    present = report.converters_present()
    out(f"## Throughput at {report.size_title} (GB/s)")
    out("")
    out("| converter | " + " | ".join(CORPUS_TITLES[c] for c in CORPORA) + " |")
    out("|---|" + "---:|" * len(CORPORA))
    for converter in present:
        out(f"| `{converter}` | " + " | ".join(cell(report, converter, c) for c in CORPORA) + " |")
    out("")

    out(f"## Ratios at {report.size_title} (ours ÷ peer)")
    out("")
    peers = ["iconv", "ICU", "memcpy", "strlen", "strdup_windows", "plain kernel"]
    out("| ours | corpus | GB/s | " + " | ".join(f"vs {p}" for p in peers) + " |")
    out("|---|---|---:|" + "---:|" * len(peers))
    for ours in OURS:
        for corpus in CORPORA:
            if report.gbps(ours, corpus) is None:
                continue
            same_job = UTF8_PEERS if corpus != "french_cp1252" else CP1252_PEERS
            # latintoutf on UTF-8 only validates and copies: iconv and ICU do not do that job.
            if ours == "latintoutf" and corpus != "french_cp1252":
                same_job = {}
            if "valid" in ours.lower():
                same_job = {}
            cols = []
            for p in peers:
                if p in ("iconv", "ICU"):
                    cols.append(fmt(report.ratio(ours, same_job[p], corpus), 2, "x")
                                if p in same_job else "—")
                elif p == "plain kernel":
                    cols.append(fmt(report.ratio(ours, PLAIN_KERNEL[ours], corpus), 2, "x")
                                if ours in PLAIN_KERNEL else "—")
                else:
                    cols.append(fmt(report.ratio(ours, p, corpus), 2, "x"))
            out(f"| `{ours}` | {corpus} | {fmt(report.gbps(ours, corpus))} | " +
                " | ".join(cols) + " |")
    out("")

    out("## Cost per byte by size (ns/byte) and its growth from 4 KiB to 64 MiB")
    out("")
    out("Page faults: per call at 64 MiB (a fresh block that large comes straight from the kernel "
        "and is faulted in page by page).")
    out("")
    out("| converter | corpus | " + " | ".join(SIZES) +
        " | growth 4 KiB → 64 MiB | page faults at 64 MiB |")
    out("|---|---|" + "---:|" * (len(SIZES) + 2))
    for converter in present:
        for corpus in CORPORA:
            if not any((converter, corpus, s) in report.runs for s in SIZES):
                continue
            costs = []
            for s in SIZES:
                g = report.gbps(converter, corpus, s)
                costs.append("error" if report.error(converter, corpus, s) else
                             fmt(1 / g if g else None, 3))
            faults = report.page_faults(converter, corpus, "64MiB")
            out(f"| `{converter}` | {corpus} | " + " | ".join(costs) +
                f" | {fmt(report.growth(converter, corpus), 2, 'x')} | "
                f"{'—' if faults is None else f'{faults:.0f}'} |")
    out("")

    tuned = [(c, corpus, s) for c, corpus in TUNED_ROWS for s in TUNED_SIZES
             if (c + TUNED_SUFFIX, corpus, s) in report.runs]
    if tuned:
        out("## Large blocks: glibc's allocator defaults and the vorel program's tuning")
        out("")
        out("The libraries leave the allocator as the program set it. The vorel program keeps up "
            "to 1 GiB of released memory and maps no block below 1 GiB afresh "
            "(`mallopt` in its `main`); the `_tuned` rows run with that setting, after every other "
            "row.")
        out("")
        out("| converter | corpus | size | defaults GB/s | tuned GB/s | tuned ÷ defaults "
            "| page faults per call, defaults | tuned |")
        out("|---|---|---|---:|---:|---:|---:|---:|")
        for converter, corpus, s in tuned:
            plain = report.gbps(converter, corpus, s)
            with_tuning = report.gbps(converter + TUNED_SUFFIX, corpus, s)
            faults = [report.page_faults(c, corpus, s) for c in
                      (converter, converter + TUNED_SUFFIX)]
            out(f"| `{converter}` | {corpus} | {SIZE_TITLES[s]} | {fmt(plain)} | "
                f"{fmt(with_tuning)} | "
                f"{fmt(with_tuning / plain if plain and with_tuning else None, 2, 'x')} | " +
                " | ".join("—" if f is None else f"{f:.0f}" for f in faults) + " |")
        out("")

    shape = "1000 × 1000" if report.elements == "1e6" else "10 × 100"
    out(f"## String-matrix commands on {report.elements_title} short strings ({shape})")
    out("")
    out("`host_in_out` makes the same host calls as a command (the three phases of "
        "`getMatrixOfString` into fresh blocks, `createMatrixOfString` from them, "
        "`putlhsvar_`) without converting: the host's own cost of handing the matrix in and out.")
    out("")
    out("| command | elements | bytes/element | command ns/element | host in-and-out ns/element "
        "| conversion ns/element | command ÷ host |")
    out("|---|---|---:|---:|---:|---:|---:|")
    for command, corpus in MATRIX_COMMANDS:
        ours = report.ns_per_element(command, corpus)
        host = report.ns_per_element("host_in_out", corpus)
        extra = ours - host if ours and host else None
        out(f"| `{command}` | {corpus} | {fmt(report.matrix_bytes_per_element(command, corpus), 1)}"
            f" | {fmt(ours, 1)} | {fmt(host, 1)} | {fmt(extra, 1)} | "
            f"{fmt(ours / host if ours and host else None, 2, 'x')} |")
    out("")
    lines.extend(threads_section(report))
    errors = sorted((f"{'/'.join(k)}: {r['error']}" for k, r in
                     list(report.runs.items()) + list(report.matrix.items()) if "error" in r))
    if errors:
        out("## Benchmarks that failed their check")
        out("")
        for e in errors:
            out(f"- {e}")
        out("")
    return "\n".join(lines)


# ---------------------------------------------------------------------------------------------
# The chart: throughput at the report's size, one panel per corpus, logarithmic GB/s.

# Colours of the chart: ours, each peer, the floor, and our kernel variants, apart.
COLOURS = {"ours": "#d95f02", "iconv": "#1b9e77", "ICU": "#7570b3", "floor": "#999999",
           "kernel": "#fdb863"}
# The floor the chart shows beside the library.
CHART_FLOOR = ["memcpy", "strlen"]
# Our library rows (not the kernel variants), in each corpus's panel: the UTF-8 ones on UTF-8,
# latintoutf on Windows-1252.
LIBRARY_OURS = ["utftolatin", "IsValidUTF8", "latintoutf"]
CHART_OURS = {"french_cp1252": ["latintoutf"]}
# The one corpus whose kernel variants the chart shows, in a panel apart.
KERNEL_CORPUS = "french"


def kind_of(converter):
    if converter in LIBRARY_OURS or converter.startswith(("marletconv_", "vorel_")):
        return "ours"
    if converter.startswith("iconv"):
        return "iconv"
    if converter.startswith("icu"):
        return "ICU"
    if converter in OURS:
        return "kernel"
    return "floor"


def chart_rows(report):
    """[(panel title, [(label, value, kind)], unit)]: the programs against iconv(1) first, then
    the library in memory against iconv, ICU and the floor for each corpus, then our kernel
    variants apart."""
    panels = []
    program_size = next((size for size in reversed(PROGRAM_SIZES)
                         if report.gbps(PROGRAM_JOBS[0][1], PROGRAM_JOBS[0][3], size)), None)
    program_bars = []
    for what, ours, peer, corpus in PROGRAM_JOBS:
        ours_label = "vorel" if ours.startswith("vorel_") else "marletconv"
        for converter, label in ((ours, ours_label), (peer, "iconv(1)")):
            gbps = report.gbps(converter, corpus, program_size) if program_size else None
            if gbps:
                program_bars.append((f"{label}: {what}", gbps * 1e3, kind_of(converter)))
    if program_bars:
        panels.append((f"The programs end to end on a file of {SIZE_TITLES[program_size]}",
                       program_bars, "MB/s"))
    for corpus in CORPORA:
        ours = CHART_OURS.get(corpus, ["utftolatin", "IsValidUTF8"])
        shown = [c for c in report.converters_present()
                 if c in ours or c in CHART_FLOOR or kind_of(c) in ("iconv", "ICU")]
        bars = [(c, report.gbps(c, corpus), kind_of(c)) for c in shown]
        bars = [(bar_label(report, c), g, k) for c, g, k in bars if g]
        if bars:
            panels.append((f"The library in memory: {CORPUS_TITLES[corpus]} ({report.size_title})",
                           bars, "GB/s"))
    bars = [(c, report.gbps(c, KERNEL_CORPUS), "kernel") for c in report.converters_present()
            if kind_of(c) == "kernel"]
    bars = [(bar_label(report, c), g, k) for c, g, k in bars if g]
    if bars:
        panels.append((f"Kernel variants apart: {CORPUS_TITLES[KERNEL_CORPUS]} "
                       f"({report.size_title})", bars, "GB/s"))
    return panels


def bar_label(report, converter):
    """The converter's name, with the kernel target that our rows ran on."""
    if converter not in OURS:
        return converter
    for kernel in [*KERNELS, *VALID_KERNELS]:
        if converter == kernel:
            return converter  # a kernel row names its target already
    if converter in ("kernel_plain", "valid_kernel_plain"):
        return f"{converter} [plain]"
    return f"{converter} [{report.context.get('marlet_target', '?')}]"


def chart_with_matplotlib(report, path):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    from matplotlib.patches import Patch

    panels = chart_rows(report)
    heights = [len(bars) for _, bars, _ in panels]
    fig, axes = plt.subplots(len(panels), 1,
                             figsize=(9, 0.3 * sum(heights) + 1.1 * len(panels) + 0.8),
                             gridspec_kw={"height_ratios": heights}, squeeze=False)
    for ax, (title, bars, unit) in zip(axes[:, 0], panels):
        names = [b[0] for b in bars][::-1]
        values = [b[1] for b in bars][::-1]
        colours = [COLOURS[b[2]] for b in bars][::-1]
        ax.barh(names, values, color=colours)
        ax.set_xscale("log")
        ax.set_xlim(min(values) / 2, max(values) * 3)
        ax.set_title(title, fontsize=10, loc="left")
        ax.set_xlabel(f"{unit} of input (log scale)", fontsize=8)
        ax.tick_params(axis="y", labelsize=8)
        for y, v in enumerate(values):
            ax.text(v * 1.05, y, f"{v:.3g}", va="center", fontsize=7)
        ax.grid(axis="x", which="major", alpha=0.3)
    axes[0, 0].legend(handles=[Patch(color=COLOURS["ours"], label="marlet"),
                               Patch(color=COLOURS["iconv"], label="glibc iconv"),
                               Patch(color=COLOURS["ICU"], label="ICU"),
                               Patch(color=COLOURS["floor"], label="memcpy, strlen (the floor)"),
                               Patch(color=COLOURS["kernel"], label="marlet's kernel variants")],
                      loc="upper left", bbox_to_anchor=(1.01, 1.0), fontsize=7)
    context = report.context
    fig.suptitle(f"{context.get('host_name', '?')}: "
                 f"{context.get('marlet_cpu_model', 'unknown processor')}, "
                 f"{context.get('date', 'undated')[:10]}", fontsize=9, x=0.01, ha="left")
    fig.tight_layout()
    fig.savefig(path, dpi=110, bbox_inches="tight")
    plt.close(fig)


def write_chart(report, path):
    if not chart_rows(report):
        return "no data"
    chart_with_matplotlib(report, path)
    return "matplotlib"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("json", help="marlet_bench output (--benchmark_out, JSON format)")
    parser.add_argument("--markdown", help="where to write the Markdown report")
    parser.add_argument("--png", help="where to write the chart")
    parser.add_argument("--size", default="1MiB", choices=SIZES,
                        help="the size that the throughput tables, ratios, targets and chart "
                             "read (default 1MiB)")
    args = parser.parse_args()

    report = Report(*load_results(args.json), size=args.size)
    report.threads = load_threads(args.json)
    if not report.runs and not report.matrix and not report.threads:
        sys.exit(f"{args.json}: no benchmark results")
    text = markdown(report, os.path.basename(args.json))
    if args.markdown:
        with open(args.markdown, "w", encoding="utf-8") as f:
            f.write(text + "\n")
    else:
        print(text)
    if args.png:
        how = write_chart(report, args.png)
        print(f"chart: {args.png} ({how})", file=sys.stderr)
    failed = [t for t in report.targets() if t[3] is False]
    print(f"targets: {len(failed)} missed", file=sys.stderr)


if __name__ == "__main__":
    main()
