#!/usr/bin/env bash
# Installs, builds and runs every test, on SQLite and on a PostgreSQL server that
# this script starts on the loopback address and stops at the end.
set -euo pipefail
# Every parallel step (build, fuzz build, tests) runs at most $BUILD_JOBS jobs.
export BUILD_JOBS=${BUILD_JOBS:-$(nproc)}
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
export BUILD_DIR=${BUILD_DIR:-$root/build}
# Everything, also after run.sh built the same folder without tests and benchmarks.
"$root/scripts/build.sh" -DQ7305_BUILD_TESTS=ON -DQ7305_BUILD_BENCH=ON

# Fuzz targets, before the tests so that the test summary closes the output: a second
# build with clang and libFuzzer; each target of fuzz/ runs for Q7305_FUZZ_SECONDS
# seconds and any crash, hang or leak fails the script.
fuzz_build=${FUZZ_BUILD_DIR:-$BUILD_DIR-fuzz}
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$fuzz_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQ7305_BUILD_FUZZ=ON -DQ7305_BUILD_TESTS=OFF -DQ7305_BUILD_BENCH=OFF >/dev/null
cmake --build "$fuzz_build" -j "$BUILD_JOBS" --target fuzz_all
# The targets run side by side, $BUILD_JOBS at a time; the first that fails stops the script
# once those running have ended.
fuzz_one() {
  local target=$1 work
  work=$(mktemp -d)
  mkdir "$work/corpus"
  if ! "$target" -max_total_time="${Q7305_FUZZ_SECONDS:-30}" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$work/" "$work/corpus" >"$work/log" 2>&1; then
    tail -n 60 "$work/log"
    echo "fuzz target $(basename "$target") failed; inputs kept in $work" >&2
    return 1
  fi
  echo "fuzz target $(basename "$target"): $(grep -E '^Done' "$work/log" || true)"
  rm -rf "$work"
}
fuzz_failed=0
running=0
for target in "$fuzz_build"/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue
  if [ "$running" -ge "$BUILD_JOBS" ]; then
    wait -n || fuzz_failed=1
    running=$((running - 1))
  fi
  [ "$fuzz_failed" -eq 0 ] || break
  fuzz_one "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || fuzz_failed=1
  running=$((running - 1))
done
[ "$fuzz_failed" -eq 0 ] || exit 1

pgdir=$(mktemp -d)
chown postgres "$pgdir"
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])' 2>/dev/null || echo 55432)
stop_pg() {
  runuser -u postgres -- "$pgbin/pg_ctl" -D "$pgdir/data" -m fast stop >/dev/null 2>&1 || true
  rm -rf "$pgdir"
}
trap stop_pg EXIT
runuser -u postgres -- "$pgbin/initdb" -D "$pgdir/data" -A trust -U postgres -E UTF8 >/dev/null
# No Unix socket: the tests reach the server by TCP, and a socket's path under a long TMPDIR
# passes the system's limit of 107 bytes, which keeps the server from starting.
runuser -u postgres -- "$pgbin/pg_ctl" -D "$pgdir/data" \
  -o "-p $port -c unix_socket_directories= -c listen_addresses=127.0.0.1 -c max_connections=200 -c fsync=off" \
  -l "$pgdir/log" -w start >/dev/null
# Tests reach the server through this one variable; without it they fail, never skip.
export Q7305_TEST_PG="127.0.0.1:$port"

# The tests on the X platform (whose key scheme binds more edits than offscreen's) run on a
# virtual X server started here and stopped with the PostgreSQL server; it picks a display
# number no other server holds and writes it to fd 3 once it takes connections.
xdir=$(mktemp -d)
xvfb_pid=
stop_x() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$xdir"
}
trap 'stop_x; stop_pg' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$xdir/display" >"$xdir/log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do
  [ -s "$xdir/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$xdir/log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$xdir/display" ] || { echo "Xvfb did not start in 30 s" >&2; exit 1; }
# The same way as the server's: without it the tests on the X platform fail, never skip.
export Q7305_TEST_DISPLAY=":$(cat "$xdir/display")"
export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure -j "$BUILD_JOBS" --timeout 600
