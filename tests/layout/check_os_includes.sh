#!/usr/bin/env bash
# Fails when a source file under SRC (default: the repository's src/) outside the Linux
# platform folder, the Qt shell and the program's entry includes a system header of the
# operating system: those calls belong behind the platform's ports, so that another desktop
# is a new folder and not an edit of the core.
set -euo pipefail
src=${1:-"$(cd "$(dirname "$0")/../.." && pwd)/src"}
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd\.h|fcntl\.h|dirent\.h|pthread\.h|sys/[^>]*)>'
found=$(cd "$src" && grep -rnE --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.cc' \
    "$pattern" . | sed 's|^\./||' | grep -vE '^(platform/linux|shell/qt|main)/' || true)
if [[ -n "$found" ]]; then
    echo "system headers outside src/platform/linux, src/shell/qt and src/main:"
    echo "$found"
    exit 1
fi
echo "no system headers outside src/platform/linux, src/shell/qt and src/main"
