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
# Q7305.INI holds passwords and pass phrases: laid out where the folder has none (the build
# does it after a link), and kept its owner's only (also when an older build laid it out).
cmake -DSRC="$root/config/Q7305.INI" -DDST="$prog/Q7305.INI" -P "$root/scripts/private-copy.cmake"
cd "$prog"
exec ./Q7305
