#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fails when a component's objects need a symbol that only a component it may not use defines:
# the layers of scripts/check-layers.sh, held at link time. Each component's objects are those of
# its build targets (<build>/<folder>/CMakeFiles/velmora_*.dir); a symbol they leave undefined is
# looked up among the symbols that the components' objects define (weak definitions, such as
# inline functions and templates, which every user compiles, are left out), and its definer must
# be the component itself or one it may use. Symbols no component defines (the standard library,
# the system) are not the layers' concern.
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

# "<kind> <symbol>" of every object of the folder's targets, one line each; DLL imports named as
# the symbols they import.
symbols() {
  find "$build/$1/CMakeFiles" -maxdepth 1 -type d -name 'velmora_*.dir' -print0 2>/dev/null |
    xargs -0 -r -I{} find {} -name '*.o' -o -name '*.obj' | sort |
    xargs -r "$nm" --no-sort 2>/dev/null |
    awk 'NF >= 2 { kind = $(NF - 1); name = $NF; sub(/^__imp_/, "", name); print kind, name }'
}

objects=0
for folder in "${folders[@]}"; do
  name=${folder//\//_}
  symbols "$folder" >"$work/$name.all"
  [ -s "$work/$name.all" ] && objects=$((objects + 1))
  awk '$1 ~ /^[TDBRG]$/ { print $2 }' "$work/$name.all" | sort -u >"$work/$name.defined"
  awk '$1 == "U" { print $2 }' "$work/$name.all" | sort -u >"$work/$name.undefined"
done
if [ "$objects" -eq 0 ]; then
  echo "links: no component objects under $build: build it first"
  exit 1
fi

fail=0
for folder in "${folders[@]}"; do
  name=${folder//\//_}
  [ -s "$work/$name.undefined" ] || continue
  for other in "${folders[@]}"; do
    [ "$other" != "$folder" ] || continue
    case "${reach[$folder]}" in *" $other "*) continue ;; esac
    other_name=${other//\//_}
    while IFS= read -r symbol; do
      echo "links: $folder needs $symbol, defined by $other: $folder may not use $other (a layer above it, or unrelated)"
      fail=1
    done < <(comm -12 "$work/$name.undefined" "$work/$other_name.defined")
  done
done
[ "$fail" -eq 0 ] && echo "links: every component's objects need only the components below it"
exit "$fail"
