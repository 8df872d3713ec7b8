#!/usr/bin/env bash
# The running program's count on a busy machine: a test window in front with input every 20 s,
# `spinners` processes keeping the cores busy, the program counting for `seconds`; then the
# seconds it credited against the wall-clock seconds that passed.
#   bench/tracker/loaded_count.sh [build folder] [seconds] [spinners]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seconds=${2:-600}
spinners=${3:-4}
exec "$root/tests/harness/with-services" --no-system-bus -- bash -c '
  set -euo pipefail
  build=$0 seconds=$1 spinners=$2
  spin=()
  for _ in $(seq 1 "$spinners"); do sh -c "while :; do :; done" & spin+=($!); done
  xterm -T "main.cpp — Code" -e sleep 100000 &
  window_pid=$!
  window=$(xdotool search --sync --pid "$window_pid" | head -n1)
  export APPDATA=$CORVEXA_TEST_TMP/appdata
  store=$APPDATA/Corvexa/tracker_store.json
  mkdir -p "$APPDATA/Corvexa"
  start=$(date +%s)
  today=$(date +%F)
  printf "{\"state\":{\"date\":\"%s\",\"accumulatedSeconds\":0,\"sessionCount\":1,\"isRunning\":true,\"isPaused\":false,\"currentSessionStartedAt\":%s},\"history\":[]}" "$today" "$start" >"$store"
  "$build/corvexa" 2>"$CORVEXA_TEST_TMP/program.err" &
  program=$!
  end=$((start + seconds))
  while [ "$(date +%s)" -lt "$end" ]; do
    xdotool windowactivate "$window" 2>/dev/null || true
    xdotool mousemove --window "$window" $((RANDOM % 100)) $((RANDOM % 100)) 2>/dev/null || true
    sleep 20
  done
  kill -TERM "$program"; wait "$program" || true
  stop_ns=$(date +%s%N)
  kill "${spin[@]}" "$window_pid" 2>/dev/null || true
  python3 - "$store" "$start" "$stop_ns" <<PY
import json, sys
s = json.load(open(sys.argv[1]))["state"]
start = int(sys.argv[2]); stop = int(sys.argv[3]) / 1e9
wall = stop - start
got = s["accumulatedSeconds"]
print(f"wall {wall:.1f} s  credited {got} s  ({(got - wall) / wall * 100:+.2f} %)  sessions {s['\''sessionCount'\'']}  work {s['\''workSeconds'\'']} web {s['\''webSeconds'\'']} game {s['\''gameSeconds'\'']} chat {s['\''chatSeconds'\'']}")
PY
' "$build" "$seconds" "$spinners"
