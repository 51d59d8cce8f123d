#!/usr/bin/env bash
# Installs the dependencies, builds and runs the whole test suite: once as is,
# once built with AddressSanitizer and UndefinedBehaviorSanitizer.
# Each test program starts its own private PostgreSQL cluster in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
export QT_QPA_PLATFORM=offscreen
scripts/build.sh build
(cd build && ctest --output-on-failure -j2)
if [ "${MIG_SKIP_SANITIZERS:-0}" != "1" ]; then
  scripts/build.sh build-asan -DMIG_SANITIZE=ON -DMIG_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  (cd build-asan && ctest --output-on-failure -j2)
fi
