#!/usr/bin/env bash
# Installs the dependencies, builds and runs the whole test suite: once as is,
# once built with AddressSanitizer and UndefinedBehaviorSanitizer.
# Each test program starts its own private PostgreSQL cluster in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
# The two builds and the test clusters take about 5 GB: when a run ends for want of space,
# this says what there was.
df -h . "${TMPDIR:-/tmp}" || true
export QT_QPA_PLATFORM=offscreen
# A test program (or shard) and its own database cluster keep about one processor busy
# between them: the program waits while its server works and the server while the program
# does (test_opening_stock: 5 s of the program's processor time and 21 s of its server's in
# a run of 33 s on a busy machine). So one runs per processor: six at once left two of eight
# processors idle.
# A machine of fewer processors still runs six, as before.
jobs=$(nproc)
if [ "$jobs" -lt 6 ]; then jobs=6; fi
# The plain pass builds what scripts/run.sh builds (Release), so the warnings an
# optimised build finds are seen here too, and fail the build.
scripts/build.sh build-test -DCMAKE_BUILD_TYPE=Release -DMIG_WERROR=ON
(cd build-test && ctest --output-on-failure -j"$jobs")
# Each benchmark once at a small size, so that none rots unseen: a bench fails when the tool
# writes fewer records than the bench generated (or its grid holds fewer columns than added).
for bench in "bench_masterdata_mode 0.02" "bench_bill_mode 200" "bench_opening_stock 200" "bench_ini_file 1" \
  "bench_grid_columns --benchmark_filter=/1000/"; do
  echo "== $bench"
  build-test/$bench
done
# A unity build compiles a target's files together, so a file-local name given twice, or a
# header a file uses without including it, goes unseen there; so does a missing include under
# a precompiled header, which every file reads first. The libraries and the program are
# compiled once more file by file without precompiled headers, without optimisation (the plain
# pass has seen what an optimised build warns of), and the folder removed.
scripts/build.sh build-files -DCMAKE_UNITY_BUILD=OFF -DMIG_PCH=OFF -DMIG_BUILD_TESTS=OFF -DMIG_BUILD_BENCH=OFF \
  -DMIG_WERROR=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0
rm -rf build-files
if [ "${MIG_SKIP_SANITIZERS:-0}" != "1" ]; then
  # The plain pass passed: its programs run again without their precompiled headers (1.2 GB),
  # which make room for the second build (the next run of this script builds them again).
  find build-test -name '*.gch' -delete
  # Line tables only: enough for the sanitizers' reports to name file and line.
  scripts/build.sh build-asan -DMIG_SANITIZE=ON -DMIG_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1"
  (cd build-asan && ctest --output-on-failure -j"$jobs")
fi
