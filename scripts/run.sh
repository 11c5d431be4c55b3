#!/usr/bin/env bash
# Installs, builds, lays out the taxpayer program folder and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# Only the program and its tools: a first start does not wait for the tests and benchmarks.
"$root/scripts/build.sh" -DQ7305_BUILD_TESTS=OFF -DQ7305_BUILD_BENCH=OFF
build=${BUILD_DIR:-$root/build}
prog="$build/programa"
# A fresh database file the first time; an existing one keeps its data and is brought to
# this build's schema (a refused upgrade says why and the program does not start).
if [ -x "$build/src/q7305db" ]; then
  if [ ! -f "$prog/BDQ73.MDB" ]; then
    "$build/src/q7305db" create-file --kind contribuyente "$prog/BDQ73.MDB"
  else
    "$build/src/q7305db" upgrade "$prog/BDQ73.MDB"
  fi
fi
# The build laid out the rest of the folder (Q7305.INI where it had none, the templates and
# the guide as the project has them).
cd "$prog"
exec ./Q7305
