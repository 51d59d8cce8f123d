#!/usr/bin/env bash
# The long random walk over the grids, under AddressSanitizer and UndefinedBehaviorSanitizer:
#   scripts/grid_walk.sh [SEEDS] [ACTIONS] [JOBS]
# SEEDS is a count (100: seeds 1 to 100) or a list ("5-40,77"); ACTIONS the actions per seed
# (default 5000); JOBS the walks run at once (default 3). A failed seed is printed with its
# action list cut down to the actions that still fail, and how to replay it.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-100}
actions=${2:-5000}
jobs=${3:-3}
[[ $seeds =~ ^[0-9]+$ ]] && seeds="1-$seeds"
# Its own build folder, configured every time for what it runs (the tests, under both
# sanitizers), whatever another script cached in a folder of its own.
dir=build-grid-walk
cmake -S . -B "$dir" -DMIG_BUILD_TESTS=ON -DMIG_SANITIZE=ON -DMIG_BUILD_BENCH=OFF -DMIG_WERROR=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" >/dev/null
cmake --build "$dir" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target test_grid
QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 GRID_WALK_SEEDS="$seeds" GRID_WALK_ACTIONS="$actions" \
  GRID_WALK_JOBS="$jobs" "$dir"/test_grid --gtest_filter=RandomWalk.Sweep
