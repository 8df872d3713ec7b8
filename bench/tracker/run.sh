#!/usr/bin/env bash
# Runs the tracker's benchmarks on a virtual X server with a window manager and one test
# window in front.   bench/tracker/run.sh [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cmake --build "$build" --target bench_tracker corvexa_test_window >/dev/null
exec "$root/tests/harness/with-services" --no-dbus --no-system-bus --no-pulse -- bash -c '
  "$0/tests/integration/tracker/corvexa_test_window" --title "Pull requests · GitHub — Mozilla Firefox" >"$CORVEXA_TEST_TMP/window" &
  window_pid=$!
  for _ in $(seq 1 100); do [ -s "$CORVEXA_TEST_TMP/window" ] && break; sleep 0.05; done
  xdotool windowactivate --sync "$(head -n1 "$CORVEXA_TEST_TMP/window")"
  "$0/bench/tracker/bench_tracker" "${@}"
  status=$?
  kill "$window_pid"
  exit $status
' "$build" "${@:2}"
