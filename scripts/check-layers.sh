#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Fails on an include of the library's code that runs up a layer. The layers come from the build:
# each component's folder and the folders it may use, one line each ("folder:dep dep ..."), as the
# build writes them to <build>/layers.txt. Code of a folder may include its own headers and those
# of the folders it may use, directly or through them; a folder's internal/ headers are its own.
# Tests (*_test.cc) and test fixtures (*_testing.h) may include anything.
# Usage: scripts/check-layers.sh <build>/layers.txt
set -euo pipefail
layers="$1"
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

declare -A deps
folders=()
while IFS=: read -r folder uses; do
  [ -n "$folder" ] || continue
  folders+=("$folder")
  deps[$folder]="$uses"
done <"$layers"

# The folders each folder may use, through the folders it uses.
declare -A reach
for folder in "${folders[@]}"; do
  seen=" "
  todo=(${deps[$folder]})
  while [ ${#todo[@]} -gt 0 ]; do
    next="${todo[0]}"
    todo=("${todo[@]:1}")
    case "$seen" in *" $next "*) continue ;; esac
    seen+="$next "
    todo+=(${deps[$next]:-})
  done
  reach[$folder]="$seen"
done

# The component that a path belongs to: the longest folder that holds it.
owner() {
  local dir best=""
  dir=$(dirname "$1")
  for folder in "${folders[@]}"; do
    case "$dir/" in "$folder"/*) [ ${#folder} -gt ${#best} ] && best="$folder" ;; esac
  done
  echo "$best"
}

fail=0
for folder in "${folders[@]}"; do
  for file in "$folder"/*.h "$folder"/*.cc "$folder"/*.def "$folder"/internal/* "$folder"/private/*; do
    [ -f "$file" ] || continue
    case "$file" in *_test.cc | *_testing.h) continue ;; esac
    while IFS=: read -r line target; do
      target=${target#*\"}
      target=${target%%\"*}
      [ "$(dirname "$target")" = velmora ] && continue
      used=$(owner "$target")
      if [ -z "$used" ]; then
        echo "$file:$line: includes $target, which belongs to no component"; fail=1
      elif [ "$used" != "$folder" ]; then
        case "$target" in
          */internal/*) echo "$file:$line: includes $target, internal to $used"; fail=1; continue ;;
        esac
        case "${reach[$folder]}" in
          *" $used "*) ;;
          *) echo "$file:$line: includes $target: $folder may not use $used (a layer above it, or unrelated)"; fail=1 ;;
        esac
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"velmora/' "$file" || true)
  done
done
[ "$fail" -eq 0 ] && echo "layers: every include of the library's code runs down the layers"
exit "$fail"
