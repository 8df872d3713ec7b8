#!/usr/bin/env bash
# The long run (`make soak`): the program under a day's churn for SOAK_MINUTES (180) while its
# process tree and page are sampled once a minute; writes the table of slopes per hour to
# bench/SOAK.md (SOAK_OUT=FILE writes it there instead) and the samples to
# <build>/bench-results/soak.json. Never part of the tests or of `make bench`.
#   bench/soak.sh [build folder]
# SOAK_SETTLE: the first minutes left out of the slopes (30). SOAK_NOTE="..." puts a remark on
# top of the table. SOAK_PROGRAM: another build of the program to run (default <build>/corvexa).
set -uo pipefail
. "$(dirname "$0")/places.sh"
minutes=${SOAK_MINUTES:-180}
settle=${SOAK_SETTLE:-30}
program=${SOAK_PROGRAM:-$build/corvexa}
window=$build/tests/integration/tracker/corvexa_test_window
for f in "$program" "$window"; do
  [ -x "$f" ] || { echo "soak: $f is missing (cmake --build $rel --target corvexa corvexa_test_window)" >&2; exit 1; }
done
shown="SOAK_MINUTES=$minutes SOAK_SETTLE=$settle bash bench/soak.sh $rel"
echo "+ $shown"
SOAK_COMMANDS=$shown CORVEXA_BIN=$program CORVEXA_SOURCE_DIR=$root CORVEXA_BUILD_DIR=$build \
  tests/harness/with-services -- node bench/whole/soak.mjs --window "$window" \
  --minutes "$minutes" --settle "$settle" --out "${SOAK_OUT:-bench/SOAK.md}" --json "$out/soak.json"
