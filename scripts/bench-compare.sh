#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs the benchmark program and prints one line per comparison: work, N, the library's time
# (the implementation named Velmora), a baseline's name and time, and the ratio of the two, for
# every baseline that ran the same work at the same N. Benchmarks are paired by their names
# alone, Work/Impl/N. A counter bytes_per_record is compared the same way, as the work
# "<Work>:bytes_per_record". Each figure is the median of BENCH_REPETITIONS runs (default 3), each
# of BENCH_MIN_TIME seconds at least (default 0.2): a default run of every benchmark takes under
# 20 minutes on two cores; five repetitions and --long take longer.
#
# The repetitions of every benchmark are interleaved in random order in one process, so that a
# change of the machine's load lands on ours and its baselines alike instead of between them.
# The script fails (exit 1, each benchmark named) when a benchmark ends in an error or when a
# benchmark the filter selects gives no result.
#
# Usage: scripts/bench-compare.sh [--smoke | --long] [build directory] [benchmark flags...]
#   --smoke   each benchmark once, at the smallest N of its work and implementation (CI)
#   --long    the long sizes too (10^5 and 10^7 records, VELMORA_BENCH_LARGE=1); without it a run
#             keeps the sizes every target is read at
#   default build directory: build/bench (cmake --preset bench && cmake --build --preset bench)
set -euo pipefail
cd "$(dirname "$0")/.."

smoke=0
if [ "${1:-}" = "--smoke" ]; then
  smoke=1
  shift
elif [ "${1:-}" = "--long" ]; then
  export VELMORA_BENCH_LARGE=1
  shift
fi
build=build/bench
if [ $# -gt 0 ] && [ -d "$1" ]; then
  build=$1
  shift
fi
program="$build/bin/velmora_bench"
[ -x "$program" ] || { echo "bench-compare: $program not built (cmake --preset bench && cmake --build --preset bench)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "bench-compare: python3 is needed to read the results" >&2; exit 1; }

results=$(mktemp)
expected=$(mktemp)
trap 'rm -f "$results" "$expected"' EXIT

flags=()
if [ "$smoke" -eq 1 ]; then
  # The smallest N of each Work/Impl, as one filter; one iteration of each.
  filter=$("$program" "$@" --benchmark_list_tests | python3 -c '
import re, sys
smallest = {}
for name in sys.stdin.read().split():
    work, _, size = name.rpartition("/")
    if size.isdigit():
        smallest[work] = min(smallest.get(work, int(size)), int(size))
    else:
        smallest[name] = None
print("^(" + "|".join(re.escape(w) + ("/%d" % n if n is not None else "") for w, n in sorted(smallest.items())) + ")$")
')
  flags=(--benchmark_min_time=0 --benchmark_repetitions=1)
  set -- "$@" --benchmark_filter="$filter"
else
  # Each repetition runs for BENCH_MIN_TIME seconds at least (default 0.2): enough iterations for
  # a median, short enough that a default run stays under 20 minutes.
  flags=(--benchmark_repetitions="${BENCH_REPETITIONS:-3}" --benchmark_min_time="${BENCH_MIN_TIME:-0.2}"
    --benchmark_report_aggregates_only=true)
fi

# What the run must report: every benchmark the flags select.
"$program" "$@" --benchmark_list_tests >"$expected"
"$program" "${flags[@]}" --benchmark_enable_random_interleaving=true "$@" \
  --benchmark_format=json --benchmark_out="$results" --benchmark_out_format=json >/dev/null

python3 - "$results" "$expected" <<'PYTHON'
import json, sys
from collections import OrderedDict

runs = json.load(open(sys.argv[1]))["benchmarks"]
expected = open(sys.argv[2]).read().split()
# Work/Impl/N -> figures; the median aggregate when repeated, the single run otherwise.
figures = OrderedDict()
reported = set()
errors = OrderedDict()
for run in runs:
    name = run.get("run_name", run["name"])
    reported.add(name)
    if run.get("error_occurred"):
        errors.setdefault(name, run.get("error_message", "error"))
        continue
    if run.get("run_type") == "aggregate" and run.get("aggregate_name") != "median":
        continue
    parts = name.split("/")
    if len(parts) < 3:
        continue
    work, impl, size = "/".join(parts[:-2]), parts[-2], parts[-1]
    unit = run.get("time_unit", "ns")
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[unit]
    entry = {"time": (run["real_time"] * scale, "ms")}
    if "bytes_per_record" in run:
        entry["bytes_per_record"] = (run["bytes_per_record"], "B")
    figures[(work, size, impl)] = entry
# Time is ordered by work and N; the interleaved run reports in random order.
figures = OrderedDict(sorted(figures.items(), key=lambda item: (item[0][0], int(item[0][1]) if item[0][1].isdigit() else 0, item[0][1])))

print("%-44s %10s %14s  %-18s %14s %7s" % ("work", "N", "Velmora", "baseline", "baseline", "ratio"))
for (work, size, impl), entry in figures.items():
    if impl != "Velmora":
        continue
    for (other_work, other_size, other), other_entry in figures.items():
        if other_work != work or other_size != size or other == "Velmora":
            continue
        for measure, (ours, unit) in entry.items():
            if measure not in other_entry:
                continue
            theirs = other_entry[measure][0]
            label = work if measure == "time" else work + ":" + measure
            ratio = ours / theirs if theirs > 0 else float("inf")
            print("%-44s %10s %11.4g %-2s  %-18s %11.4g %-2s %7.2f" % (label, size, ours, unit, other, theirs, unit, ratio))

failed = False
for name, message in errors.items():
    print("bench-compare: %s ended in an error: %s" % (name, message), file=sys.stderr)
    failed = True
for name in expected:
    if name not in reported:
        print("bench-compare: %s gave no result" % name, file=sys.stderr)
        failed = True
sys.exit(1 if failed else 0)
PYTHON
