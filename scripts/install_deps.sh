#!/usr/bin/env bash
# Installs everything the tool and its tests need on a Debian 12 machine. odbc-postgresql is the
# tests' only: their source stand-in is reached through the ODBC driver manager, as the tool
# reaches SQL Server, with the PostgreSQL driver (named in a driver list of the tests' own).
set -euo pipefail
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
PKGS="build-essential cmake g++ qt6-base-dev qt6-base-dev-tools libqt6sql6-psql libqt6sql6-odbc
      unixodbc unixodbc-dev tdsodbc odbc-postgresql qtkeychain-qt6-dev fonts-noto-cjk postgresql postgresql-contrib
      libpq-dev libgtest-dev libgmock-dev libbenchmark-dev libgl-dev"
missing=""
for p in $PKGS; do
  dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
