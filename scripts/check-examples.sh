#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs a build into a private prefix, builds examples/ against that installed package alone
# and runs each example: it must end with status 0 and, when its folder holds an
# expected_output.txt, print exactly that. Usage: scripts/check-examples.sh <build directory>
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$(pwd)"
build="$(cd "$1" && pwd)"
prefix="$build/examples-install"
out="$build/examples"
rm -rf "$prefix" "$out"
cmake --install "$build" --prefix "$prefix" >/dev/null

# The package is found in the private prefix only: no package registry, no system prefix.
cmake -S examples -B "$out" -G Ninja -DVelmora_DIR="$prefix/lib/cmake/Velmora" \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$out" >/dev/null

# Every include directory of an example is its own folder or the installed package: an example
# that reached into the project's sources would build here and break for a converter team.
if grep -oE -- '-(I|isystem) ?[^ "]+' "$out/compile_commands.json" | sed -E 's/^-(I|isystem) ?//' |
   xargs -r realpath -m | grep -vE "^($source_dir/examples(/|$)|$prefix/)"; then
  echo "check-examples: an example reaches outside examples/ and the installed package" >&2
  exit 1
fi

examples=$(sed -nE 's/^add_subdirectory\(([A-Za-z0-9_]+)\)$/\1/p' examples/CMakeLists.txt)
[ -n "$examples" ] || { echo "check-examples: no example in examples/CMakeLists.txt" >&2; exit 1; }
for example in $examples; do
  actual="$out/$example/output.txt"
  if ! (cd "$out/$example" && "./$example") >"$actual"; then
    echo "check-examples: $example failed:" >&2
    cat "$actual" >&2
    exit 1
  fi
  expected="examples/$example/expected_output.txt"
  if [ -f "$expected" ] && ! diff -u "$expected" "$actual"; then
    echo "check-examples: $example printed something else than $expected" >&2
    exit 1
  fi
  echo "check-examples: $example ok"
done
