#!/usr/bin/env bash
# Installs the dependencies, builds and starts the tool.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
scripts/build.sh build
exec build/acctset_migrator "$@"
