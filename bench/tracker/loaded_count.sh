#!/usr/bin/env bash
# The running program's count on a busy machine (see loaded_count.py), under the test harness.
#   bench/tracker/loaded_count.sh [program] [loaded_count.py's options: --seconds --spinners --phase]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
program=$(realpath "${1:-$root/build/corvexa}")
exec "$root/tests/harness/with-services" --no-system-bus -- python3 "$here/loaded_count.py" "$program" "${@:2}"
