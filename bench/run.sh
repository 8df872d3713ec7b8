#!/usr/bin/env bash
# Runs every benchmark (they measure; they never fail a test run).   bench/run.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
echo "== tracker"
bash "$root/bench/tracker/run.sh" "$build"
echo "== media"
cmake --build "$build" --target bench_media_run
