#!/usr/bin/env bash
# check-depends.sh PKG_DIR: every library that ldd of the packaged program names, and every
# program or plugin it starts or loads by name, belongs to a package that the package's
# Depends brings in (named there, or depended on by one that is, all the way down).
set -uo pipefail
dir=$1
debs=("$dir"/packages/corvexa_*.deb)
deb=${debs[0]}
prog=$dir/root/usr/bin/corvexa
fail=0
bad() { echo "FAIL: $*" >&2; fail=1; }

# The package names of a Depends-style field: alternatives split, versions and arches dropped.
names() { tr ',|' '\n\n' | sed -e 's/([^)]*)//g' -e 's/:.*//' -e 's/[[:space:]]//g' | grep -v '^$'; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# Each installed package's dependencies, and what each virtual name is provided by, read once.
declare -A deps_of=()
while read -r pkg rest; do
  deps_of[$pkg]+=" $rest"
done < <(dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Provides}\t${Depends}, ${Pre-Depends}\n' |
         awk -F'\t' '
           function names(field, out,   n, i, parts, x) {
             n = split(field, parts, /[,|]/)
             for (i = 1; i <= n; i++) {
               x = parts[i]; gsub(/\([^)]*\)/, "", x); sub(/:.*/, "", x); gsub(/[ \t]/, "", x)
               if (x != "") out[x] = 1
             }
           }
           $1 ~ /^ii/ {
             delete d; names($4, d); line = $2
             for (x in d) line = line " " x
             print line
             delete v; names($3, v)
             for (x in v) print x " " $2   # a virtual name leads to its providers
           }')
declare -A reach=()
queue=($(printf '%s\n' "$depends" | names))
while [ ${#queue[@]} -gt 0 ]; do
  p=${queue[-1]}
  unset 'queue[-1]'
  [ -n "${reach[$p]:-}" ] && continue
  reach[$p]=1
  queue+=(${deps_of[$p]:-})
done

libs=$(ldd "$prog") || { bad "ldd failed on $prog"; exit 1; }
if grep -q 'not found' <<<"$libs"; then bad "unresolved libraries: $(grep 'not found' <<<"$libs")"; fi
files=()  # "what|path"
while read -r lib; do files+=("library|$lib"); done < <(
  awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// { print $1 }' <<<"$libs")
[ ${#files[@]} -gt 0 ] || bad "ldd named no libraries"
# What no link shows: the web engine's helper process, the display plugin, the openers.
files+=("web engine helper|$(qtpaths6 --query QT_INSTALL_LIBEXECS)/QtWebEngineProcess")
files+=("display plugin|$(qtpaths6 --query QT_INSTALL_PLUGINS)/platforms/libqxcb.so")
for tool in xdg-open gio; do
  if path=$(command -v "$tool"); then files+=("opener|$path"); else bad "$tool is not installed here"; fi
done

# Each file under the names the package database may record it by: as given and as resolved,
# in /lib and in /usr/lib (the two halves of a merged /usr). One dpkg -S for them all.
candidates() {
  local f=$1 real
  real=$(readlink -f "$f")
  printf '%s\n' "$f" "$real" "${f#/usr}" "/usr$f" "${real#/usr}" "/usr$real"
}
# dpkg -S also tells of diversions ("diversion by libc6 from: PATH", as Debian 13's libc6 has for
# the paths the merged /usr moved): those name no owner of the file.
declare -A owner=()
while IFS= read -r line; do
  [[ $line == "diversion by "* ]] && continue
  owner[${line#*: }]=${line%%: *}
done < <(for e in "${files[@]}"; do candidates "${e#*|}"; done | sort -u | xargs -d '\n' dpkg -S 2>/dev/null)

for e in "${files[@]}"; do
  what=${e%%|*} f=${e#*|} pkg=""
  for c in $(candidates "$f"); do
    [ -n "${owner[$c]:-}" ] && { pkg=${owner[$c]}; break; }
  done
  pkg=${pkg%%,*}   # a file shared by several arches' copies of one package
  pkg=${pkg%%:*}
  if [ -z "$pkg" ]; then
    bad "$what $f belongs to no installed package"
  elif [ -z "${reach[$pkg]:-}" ]; then
    bad "$what $f comes from $pkg, which Depends does not bring in"
  fi
done
exit $fail
