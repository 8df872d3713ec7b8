#!/usr/bin/env bash
# Runs every benchmark and writes the one table of figures to bench/RESULTS.md. They measure;
# they never fail a test run.   bench/run.sh [build folder]
# BENCH_NOTE="..." puts a remark on top of the table (e.g. that the machine was busy).
# For a short trial of the harness itself: BENCH_OUT=FILE writes the table there instead, and
# BENCH_STARTS, BENCH_RUNS, BENCH_IDLE (seconds) and BENCH_REPETITIONS take fewer measurements.
set -uo pipefail
. "$(dirname "$0")/places.sh"
rm -f "$out"/*.json "$out/commands.txt"
failed=0
results=${BENCH_OUT:-bench/RESULTS.md}
starts=${BENCH_STARTS:-5}
runs=${BENCH_RUNS:-5}
idle=${BENCH_IDLE:-30}
reps=${BENCH_REPETITIONS:-5}

# Runs one measuring command and keeps it, as written, for the table's list of commands.
step() {
  local shown
  shown=$(echo "$*" | sed "s#$build#$rel#g")
  echo "+ $shown"
  grep -qxF -- "$shown" "$out/commands.txt" || echo "$shown" >>"$out/commands.txt"
  "$@" || { echo "bench: this step failed: $shown" >&2; return 1; }
}

echo "bash bench/run.sh $rel" >>"$out/commands.txt"
cmake --build "$build" --target corvexa corvexa_floor corvexa_floor_ticking bench_tracker bench_media \
  corvexa_test_window || exit 1
# The load averages at each step's start and at the end: how noisy the machine was.
loads=()
load_now() { loads+=(--load "$1=$(cut -d' ' -f1-3 /proc/loadavg)"); }
load_now "before"

echo "== whole program against the floor"
step tests/harness/with-services -- node bench/whole/measure.mjs --program "$build/corvexa" \
  --floor "$build/bench/whole/corvexa_floor" --ticking "$build/bench/whole/corvexa_floor_ticking" \
  --window "$build/tests/integration/tracker/corvexa_test_window" \
  --starts "$starts" --runs "$runs" --idle "$idle" --settle 10 --out "$out/whole.json" || failed=1
# True when a benchmark's JSON output exists and none of its runs ended in an error.
complete() {
  python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); sys.exit(any(b.get("error_occurred") for b in d["benchmarks"]))' "$1" 2>/dev/null
}

load_now "before the tracker's"
echo "== tracker"
# On a busy machine the test window is sometimes not yet in front when the benchmarks begin:
# the run is taken once more then.
for _ in 1 2 3; do
  rm -f "$out/tracker.json"
  step bash bench/tracker/run.sh "$build" --benchmark_repetitions="$reps" \
    --benchmark_out="$out/tracker.json" --benchmark_out_format=json
  complete "$out/tracker.json" && break
  echo "bench: the tracker's run had no window in front; again" >&2
done
complete "$out/tracker.json" || failed=1
load_now "before the media's"
echo "== media"
step tests/harness/with-services --no-x --no-system-bus -- "$build/bench/media/bench_media" \
  --benchmark_repetitions="$reps" --benchmark_out="$out/media.json" --benchmark_out_format=json || failed=1
load_now "after"

python3 bench/whole/results.py --out "$results" --results "$out" --commands "$out/commands.txt" \
  --note "${BENCH_NOTE:-}" "${loads[@]}" || failed=1
echo "== $results"
cat "$results"
exit $failed
