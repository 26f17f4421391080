#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Checks the ABI of the two libraries of a build against the baseline in abi/: their exported
# functions and variables, the layout of every type their public headers declare and the slot
# order of every virtual table. Any difference fails, an addition too, so that no change to the
# ABI goes unnoticed: a change that is meant is recorded by regenerating the baseline.
#
#   scripts/check-abi.sh <build directory>            compare with abi/
#   scripts/check-abi.sh --update <build directory>   write abi/ from this build
#
# Use a debug build (the debug preset): the ABI is read from the libraries' debug information,
# and the baseline is made from the same kind of build with the same compiler.
set -euo pipefail
cd "$(dirname "$0")/.."
update=0
if [ "${1:-}" = "--update" ]; then
  update=1
  shift
fi
[ $# -eq 1 ] || { echo "usage: scripts/check-abi.sh [--update] <build directory>" >&2; exit 2; }
build="$(cd "$1" && pwd)"
command -v abidw >/dev/null || { echo "check-abi: needs abidw and abidiff (Debian package abigail-tools)" >&2; exit 1; }

# The public headers, as installed: types declared anywhere else are the libraries' own business.
headers="$build/abi-headers"
rm -rf "$headers"
cmake --install "$build" --component Velmora_Headers --prefix "$headers" >/dev/null

# The same options make the baseline and the current description: no paths, no source
# locations, no parameter names and type ids from type contents, so that a description changes
# only when the ABI does; abi/suppressions.ini names what is no part of it.
suppressions=abi/suppressions.ini
describe() {
  abidw --suppressions "$suppressions" --no-corpus-path --no-comp-dir-path --no-show-locs --no-parameter-names --type-id-style hash \
    --headers-dir "$headers/include" --drop-private-types --drop-undefined-syms "$1" --out-file "$2"
  # Translation units are named by their path in the source tree, wherever the tree is.
  sed -i "s|path='$PWD/|path='|g" "$2"
}

status=0
for library in Velmora VelmoraPlatform; do
  binary="$build/lib/lib$library.so"
  [ -f "$binary" ] || { echo "check-abi: no $binary" >&2; exit 1; }
  baseline="abi/lib$library.abi"
  if [ $update -eq 1 ]; then
    describe "$binary" "$baseline"
    echo "check-abi: wrote $baseline"
    continue
  fi
  current="$build/lib$library.abi"
  describe "$binary" "$current"
  if abidiff --suppressions "$suppressions" "$baseline" "$current" >"$build/lib$library.abidiff"; then
    echo "check-abi: lib$library matches $baseline"
  else
    cat "$build/lib$library.abidiff"
    echo "check-abi: lib$library differs from $baseline; if the change is meant:" \
      "scripts/check-abi.sh --update <debug build directory>" >&2
    status=1
  fi
done
exit $status
