#!/usr/bin/env bash
# check-lintian.sh PKG_DIR: Debian's own checks of a package (lintian) find no error and no
# warning in the one that was built. Without lintian the test is skipped (exit 77), and says so.
set -uo pipefail
dir=$1
if ! command -v lintian >/dev/null 2>&1; then
  echo "lintian is not installed: apt-get install lintian"
  exit 77
fi
debs=("$dir"/packages/corvexa_*.deb)
# lintian warns that it runs as root; only its findings are read.
out=$(lintian --fail-on none --show-overrides "${debs[0]}" 2>/dev/null)
code=$?
echo "$out"
if [ $code -ne 0 ]; then
  echo "FAIL: lintian could not check ${debs[0]} (exit code $code)" >&2
  exit 1
fi
if grep -q -E '^[EW]: ' <<<"$out"; then
  echo "FAIL: lintian finds errors or warnings in $(basename "${debs[0]}")" >&2
  exit 1
fi
