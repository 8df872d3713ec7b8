#!/usr/bin/env bash
# check-contents.sh ROOT: the extracted package holds the stripped program, a desktop entry and
# a metainfo file that their validators accept, and the icon at every theme size.
set -uo pipefail
root=$1
id=com.brindlecove.app
fail=0
bad() { echo "FAIL: $*" >&2; fail=1; }

prog=$root/usr/bin/corvexa
if [ ! -x "$prog" ]; then
  bad "no program at usr/bin/corvexa"
elif sections=$(readelf -S --wide "$prog") && grep -q '\.debug_' <<<"$sections"; then
  bad "usr/bin/corvexa still carries debug sections"
fi

desktop=$root/usr/share/applications/$id.desktop
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" || bad "desktop-file-validate refused $desktop"
  grep -qx "Icon=$id" "$desktop" || bad "the desktop entry does not name the icon $id"
else
  bad "no desktop entry $id.desktop"
fi

metainfo=$root/usr/share/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ]; then
  # The project has no homepage, and no address is made up for one: the one warning AppStream
  # 1.0 gives for that (and reports with its exit code 3) is the one allowed. 0.16 gives none.
  out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1)
  code=$?
  issues=$(grep -E '^[EW]: ' <<<"$out" | grep -v -E '^W: [^ ]+: url-homepage-missing$' || true)
  if [ -n "$issues" ] || { [ $code -ne 0 ] && [ $code -ne 3 ]; } ||
     { [ $code -eq 3 ] && ! grep -q -E '^W: [^ ]+: url-homepage-missing$' <<<"$out"; }; then
    echo "$out" >&2
    bad "appstreamcli refused $metainfo (exit code $code)"
  fi
  grep -q "<id>$id</id>" "$metainfo" || bad "the metainfo's id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    bad "the metainfo does not launch $id.desktop"
else
  bad "no metainfo $id.metainfo.xml"
fi

icons=$root/usr/share/icons/hicolor
[ -f "$icons/scalable/apps/$id.svg" ] || bad "no scalable icon"
for size in 16 24 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/$id.png
  if [ ! -f "$png" ]; then
    bad "no ${size}px icon"
  elif [[ $(file -b "$png") != *"PNG image data, $size x $size,"* ]]; then
    bad "$png is not a ${size}x${size} PNG: $(file -b "$png")"
  fi
done

doc=$root/usr/share/doc/corvexa
for f in copyright README.md licenses/preact/LICENSE licenses/zustand/LICENSE licenses/lucide-preact/LICENSE; do
  [ -s "$doc/$f" ] || bad "no usr/share/doc/corvexa/$f"
done

# Only the program, its data and its documents: no build-tree or test files.
extra=$(cd "$root" && find . -type f | grep -v -e '^\./usr/bin/corvexa$' -e '^\./usr/share/' || true)
[ -z "$extra" ] || bad "unexpected files in the package: $extra"

exit $fail
