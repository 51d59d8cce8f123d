#!/usr/bin/env bash
# The whole sweep: every source column each mode reads, set to each awkward value in one
# record of the end-to-end account sets, each case run twice through the main form and judged
# by the four rules (see tests/sweep/sweep.h).
#   scripts/sweep.sh [masterdata|opening|bills|all|PAIR[,PAIR...]] [processes]
# (a pair by its name in Pairs(), e.g. bills-more-kinds; modes and pairs may be listed with commas)
# Builds test_sweep into $MIG_BUILD_DIR (default: build-sweep, a Release folder of its own
# configured with the tests, so that scripts/run.sh's folder without them stays as it is), runs the cases in that many processes
# (default 3; each starts its own server), and prints the table by kind and outcome and every
# breach with its repro; the results stay in $MIG_SWEEP_DIR (default: a new temporary folder),
# one file per process, written as the cases come.
set -euo pipefail
cd "$(dirname "$0")/.."
modes=${1:-all}
procs=${2:-3}
case "$modes" in *[!a-z,-]*|"") echo "usage: $0 [masterdata|opening|bills|all|PAIR[,PAIR...]] [processes]" >&2; exit 2 ;; esac
dir=${MIG_BUILD_DIR:-build-sweep}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DMIG_BUILD_TESTS=ON -DMIG_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-3}" --target test_sweep
# A mode or pair the program does not know would run no case and pass: asked first, before
# any database starts.
if ! check=$(QT_QPA_PLATFORM=offscreen MIG_SWEEP="$modes" MIG_SWEEP_CHECK=1 "$dir/test_sweep" --gtest_filter=Sweep.Full 2>&1); then
    echo "$check" | grep -m1 'the sweep knows no mode or pair' >&2 || echo "$check" >&2
    exit 2
fi
out=${MIG_SWEEP_DIR:-$(mktemp -d /tmp/sweep.XXXXXX)}
mkdir -p "$out"
echo "results as they come: $out/shard-*.tsv, progress: $out/shard-*.log" >&2
pids=()
files=()
for ((i = 0; i < procs; i++)); do
    rm -f "$out/shard-$i.tsv"
    files+=("$out/shard-$i.tsv")
    QT_QPA_PLATFORM=offscreen MIG_SWEEP="$modes" MIG_SWEEP_SHARD="$i/$procs" MIG_SWEEP_OUT="$out/shard-$i.tsv" \
        "$dir/test_sweep" --gtest_filter=Sweep.Full >"$out/shard-$i.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        echo "process $i ended abnormally; its last case: $(grep '^\[' "$out/shard-$i.log" | tail -1)" >&2
        status=1
    fi
done
QT_QPA_PLATFORM=offscreen MIG_SWEEP_REPORT="${files[*]}" "$dir/test_sweep" --gtest_filter=Sweep.Full 2>/dev/null \
    | sed -n '/^mode pair/,/^\[/p' | grep -v '^\[' | tee "$out/report.txt"
exit $status
