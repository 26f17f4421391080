#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fails on an include line of the library's code that runs up a layer (the layers of
# cmake/layers.txt, see scripts/layers-common.sh), before anything is built; what the compiler
# itself read is checked by scripts/check-compiled-includes.sh. Every file of a component folder is
# checked, sub-folders included, and every include form: "velmora/...", <velmora/...>, and paths
# relative to the including file ("x.h", "../../mapping/x.h"). Code of a folder may include its
# own headers and those of the folders it may use, directly or through them; a folder's internal/
# headers are its own; the umbrella header velmora/velmora.h, and any header outside the
# components that includes the library's code, sits above every component. Tests
# (*_test.cc, compile_checks/) and test fixtures (*_testing.h) may include anything.
# Usage: scripts/check-layers.sh cmake/layers.txt
set -euo pipefail
layers="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
source scripts/layers-common.sh "$layers"

# The path without "." and ".." parts; "" when it climbs above the root.
normalize() {
  local part out=()
  local IFS=/
  for part in $1; do
    case "$part" in
      "" | .) ;;
      ..) [ ${#out[@]} -gt 0 ] || { echo ""; return; }; unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  echo "${out[*]}"
}

# The file of the tree that `target` names when included from `file` (quoted: beside the file
# first, then from the root, the build's include root; angle brackets: from the root only), or ""
# when it names none (a system or third-party header).
resolve() {
  local file="$1" form="$2" target="$3" path
  if [ "$form" = '"' ]; then
    path=$(normalize "$(dirname "$file")/$target")
    [ -n "$path" ] && [ -f "$path" ] && { echo "$path"; return; }
  fi
  path=$(normalize "$target")
  [ -n "$path" ] && [ -f "$path" ] && { echo "$path"; return; }
  echo ""
}

fail=0
while IFS= read -r file; do
  case "$file" in *_test.cc | *_testing.h | */compile_checks/*) continue ;; esac
  folder=$(owner "$file")
  [ -n "$folder" ] || continue
  while IFS= read -r match; do
    line=${match%%:*}
    directive=${match#*:}
    directive=${directive#*include}
    directive=${directive#"${directive%%[<\"]*}"}
    form=${directive:0:1}
    target=${directive:1}
    target=${target%%[>\"]*}
    path=$(resolve "$file" "$form" "$target")
    if [ -z "$path" ]; then
      # The version header is written by the build (cmake/version.h.in) and includes nothing.
      [ "$target" = velmora/version.h ] && continue
      case "$target" in velmora/* | */velmora/* | ../*)
        echo "$file:$line: includes $target, which is no file of the tree"; fail=1 ;;
      esac
      continue
    fi
    used=$(owner "$path")
    if [ -z "$used" ]; then
      # A header of no component: the umbrella header, or one that includes the library's code,
      # sits above every component; a self-contained one (the C surface's) is below them all.
      if [ "$path" = velmora/velmora.h ] || grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]velmora/' "$path"; then
        echo "$file:$line: includes $path, which belongs to no component below $folder"; fail=1
      fi
    elif [ "$used" != "$folder" ]; then
      case "$path" in
        */internal/*) echo "$file:$line: includes $path, internal to $used"; fail=1; continue ;;
      esac
      case "${reach[$folder]}" in
        *" $used "*) ;;
        *) echo "$file:$line: includes $path: $folder may not use $used (a layer above it, or unrelated)"; fail=1 ;;
      esac
    fi
  done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" || true)
done < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cc' -o -name '*.def' -o -name '*.inc' \) | sort -u)

# Programs outside the library (the tool, benchmarks, fuzz targets, examples, load tests) use
# what the library shows them: no folder's internal/ or private/ headers (the tool reads table
# files through velmora/versioning/records/).
while IFS= read -r match; do
  echo "$match: a header internal to the library"; fail=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([.][.]/)*velmora/.*/(internal|private)/' \
  tools bench fuzz examples tests --include='*.h' --include='*.cc' --include='*.c' || true)
[ "$fail" -eq 0 ] && echo "layers: every include of the library's code runs down the layers"
exit "$fail"
