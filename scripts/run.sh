#!/usr/bin/env bash
# Installs the dependencies, builds the tool alone (no tests, no benchmarks) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DMIG_BUILD_TESTS=OFF -DMIG_BUILD_BENCH=OFF
exec build/acctset_migrator "$@"
