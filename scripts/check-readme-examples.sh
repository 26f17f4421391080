#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds and runs the README's versioning exchange in C++, C and Python against an installed
# build, each in a table folder of its own: every one must print the README's output and leave
# the same table file. The Python one runs twice: with the package cmake --install put beside
# the libraries (found without VELMORA_LIBRARY), and installed by pip into a virtual environment
# of Debian's python3. Usage: scripts/check-readme-examples.sh <build directory>
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "$1" && pwd)"
prefix="$build/readme-install"
work="$build/readme-examples"
rm -rf "$prefix" "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "check-readme-examples: $*" >&2; exit 1; }

# The fenced block after the marker line "<!-- readme-example: NAME -->" (or -output).
block() {
  awk -v marker="$1" '
    $0 == marker { found = 1; next }
    found == 1 && /^```/ { found = 2; next }
    found == 2 && /^```/ { exit }
    found == 2 { print }' README.md
}
for name in exchange.cc exchange.c exchange.py; do
  block "<!-- readme-example: $name -->" >"$work/$name"
  [ -s "$work/$name" ] || fail "README.md has no example $name"
done
block "<!-- readme-example-output -->" >"$work/expected.txt"
printf '%s\n' '#1234    2026-11-02    T-1' '#5678    2026-12-14    T-2' >"$work/expected-table.txt"

# Runs a program in a new table folder, then compares what it printed and the table it left.
run() {
  local label="$1"
  shift
  local tables="$work/tables-$label"
  mkdir -p "$tables"
  (cd "$work" && ORVTemp="$tables" "$@") >"$work/$label.out" 2>"$work/$label.err" ||
    fail "the $label example failed: $(cat "$work/$label.err")"
  diff -u "$work/expected.txt" "$work/$label.out" || fail "the $label example printed something else"
  diff -u "$work/expected-table.txt" "$tables/model.txt" || fail "the $label example left another table"
}

mkdir -p "$work/cc"
cat >"$work/cc/CMakeLists.txt" <<'CODE'
cmake_minimum_required(VERSION 3.25)
project(ReadmeExchange LANGUAGES CXX)
find_package(Velmora CONFIG REQUIRED)
add_executable(exchange ../exchange.cc)
target_link_libraries(exchange PRIVATE Velmora::Velmora)
CODE
cmake -S "$work/cc" -B "$work/cc/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cc/build" >/dev/null || fail "the C++ example does not build"
run cpp "$work/cc/build/exchange"

libdir=$(dirname "$(find "$prefix" -name 'libVelmora.so' -print -quit)")
cc -std=c99 -Wall -Wextra -Werror -pedantic -o "$work/exchange-c" "$work/exchange.c" -I"$prefix/include" \
  -L"$libdir" -lVelmora -Wl,-rpath,"$libdir" || fail "the C example does not build"
run c "$work/exchange-c"

python_dir=$(dirname "$(find "$prefix" -path '*/velmora/__init__.py' -print -quit)")
run python-installed env -u VELMORA_LIBRARY PYTHONPATH="$(dirname "$python_dir")" /usr/bin/python3 -u exchange.py

# pip builds in the folder it is given: a copy, so that the sources stay clean.
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
cp -r python "$work/python-source"
"$work/venv/bin/python" -m pip install --quiet --no-build-isolation --no-index "$work/python-source" >"$work/pip.log" 2>&1 ||
  fail "pip could not install the package: $(cat "$work/pip.log")"
[ -f "$(echo "$work"/venv/lib/python3*/site-packages/velmora/py.typed)" ] || fail "the pip-installed package has no py.typed"
run python-pip env VELMORA_LIBRARY="$libdir/libVelmora.so" PYTHONPATH= "$work/venv/bin/python" -u "$work/exchange.py"
echo "check-readme-examples: the README's exchange in C++, C and Python (installed by cmake and by pip) ok"
