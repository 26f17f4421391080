#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fails when a component's objects need a symbol that only a component it may not use defines:
# the layers of scripts/check-layers.sh, held at link time. A component's objects are those its
# folder's sources (sub-folders included) compile to in the library's targets (the velmora_*
# targets of the build), and every such source must have one: a missing object fails. A symbol they leave undefined, and that neither the component nor one it may use
# defines, must not be defined by any other component, weakly either (an explicit template
# instantiation, an inline function's copy: nm's W and V). Symbols no component defines (the
# standard library, the system) are not the layers' concern.
# Usage: scripts/check-links.sh cmake/layers.txt <build> [nm]
set -euo pipefail
layers="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
build="$(cd "$2" && pwd)"
nm="${3:-nm}"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
source scripts/layers-common.sh "$layers"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The library's objects, "<folder> <object>" one line each: an object of a velmora_* target's
# folder (<build>/<dir>/CMakeFiles/<target>.dir/<path>.o) compiles the source <dir>/<path>, and
# belongs to that source's component. Tests' objects are left out.
find "$build" -path '*/CMakeFiles/velmora_*.dir/*' \( -name '*.o' -o -name '*.obj' \) | sort |
  awk -v build="$build" -v folders="${folders[*]}" '
    BEGIN { count = split(folders, known, " ") }
    {
      relative = substr($0, length(build) + 2)
      split(relative, halves, "/CMakeFiles/")
      source = halves[1] "/" substr(halves[2], index(halves[2], ".dir/") + 5)
      sub(/\.(o|obj)$/, "", source)
      if (source ~ /_test\.(cc|c)$/) next
      best = ""
      for (i = 1; i <= count; ++i)
        if (index(source, known[i] "/") == 1 && length(known[i]) > length(best)) best = known[i]
      if (best != "") print best, source, $0
    }' >"$work/objects"

# Each library source of a component folder compiles to an object.
awk '{ print $2 }' "$work/objects" | sort -u >"$work/compiled"
find "${folders[@]}" -name '*.cc' ! -name '*_test.cc' ! -name '*_testing.cc' ! -path '*/compile_checks/*' |
  sort -u | comm -23 - "$work/compiled" >"$work/missing"
if [ -s "$work/missing" ]; then
  while IFS= read -r source; do
    echo "links: $source has no object under $build: $(owner "$source") is not (all) built"
  done <"$work/missing"
  exit 1
fi

# "<kind> <symbol>" of every object of the folder, one line each; DLL imports named as the
# symbols they import.
symbols() {
  awk -v folder="$1" '$1 == folder { print $3 }' "$work/objects" |
    xargs -r "$nm" --no-sort 2>/dev/null |
    awk 'NF >= 2 { kind = $(NF - 1); name = $NF; sub(/^__imp_/, "", name); print kind, name }'
}

for folder in "${folders[@]}"; do
  name=${folder//\//_}
  symbols "$folder" >"$work/$name.all"
  # Definitions strong and weak; references strong and weak.
  awk '$1 ~ /^[TDBRGWVui]$/ { print $2 }' "$work/$name.all" | sort -u >"$work/$name.defined"
  awk '$1 == "U" || $1 == "w" { print $2 }' "$work/$name.all" | sort -u >"$work/$name.undefined"
done

fail=0
for folder in "${folders[@]}"; do
  name=${folder//\//_}
  # What the folder needs that neither it nor a folder it may use defines.
  allowed=("$work/$name.defined")
  for other in ${reach[$folder]}; do allowed+=("$work/${other//\//_}.defined"); done
  sort -u "${allowed[@]}" | comm -23 "$work/$name.undefined" - >"$work/$name.needed"
  [ -s "$work/$name.needed" ] || continue
  for other in "${folders[@]}"; do
    [ "$other" != "$folder" ] || continue
    case "${reach[$folder]}" in *" $other "*) continue ;; esac
    while IFS= read -r symbol; do
      echo "links: $folder needs $symbol, defined by $other: $folder may not use $other (a layer above it, or unrelated)"
      fail=1
    done < <(comm -12 "$work/$name.needed" "$work/${other//\//_}.defined")
  done
done
[ "$fail" -eq 0 ] && echo "links: every component's objects need only the components below it"
exit "$fail"
