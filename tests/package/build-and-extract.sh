#!/usr/bin/env bash
# build-and-extract.sh BUILD_DIR OUT_DIR: makes the Debian package from BUILD_DIR's install
# rules into OUT_DIR/packages and extracts it into OUT_DIR/root.
set -euo pipefail
build=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" -D CPACK_OUTPUT_FILE_PREFIX="$out/packages" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log" >&2
  exit 1
}
debs=("$out"/packages/corvexa_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "expected one corvexa_*.deb in $out/packages, found: ${debs[*]}" >&2
  exit 1
fi
dpkg-deb -x "${debs[0]}" "$out/root"
echo "built $(basename "${debs[0]}")"
dpkg-deb -f "${debs[0]}" Depends
