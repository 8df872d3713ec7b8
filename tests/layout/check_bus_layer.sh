#!/usr/bin/env bash
# Fails when a file under the given folders (default: the repository's src/, tests/ and
# bench/) other than the bus layer includes sdbus-c++ itself: the layer is what builds against
# both of its major versions, and a direct use would build against only the one at hand.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
skip='^$'  # the check's own fixture breaks the rule on purpose
if [ $# -eq 0 ]; then
    set -- "$root/src" "$root/tests" "$root/bench"
    skip="^$root/tests/layout/forbidden/"
fi
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]sdbus-c\+\+/'
found=$(grep -rnE --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.cc' \
    "$pattern" "$@" | grep -vE '(^|/)src/platform/linux/dbus\.h:' |
    grep -vE "$skip" || true)
if [[ -n "$found" ]]; then
    echo "sdbus-c++ included outside src/platform/linux/dbus.h:"
    echo "$found"
    exit 1
fi
echo "sdbus-c++ is included only by src/platform/linux/dbus.h"
