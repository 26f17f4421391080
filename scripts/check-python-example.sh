#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs a build into a private prefix and runs examples/python_table against the installed
# libVelmora through its C surface: it must end with status 0 and print exactly its
# expected_output.txt. Needs python3 only (standard library).
# Usage: scripts/check-python-example.sh <build directory>
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(cd "$1" && pwd)"
prefix="$build/python-example-install"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
library=$(find "$prefix" -name 'libVelmora.so' | head -n 1)
[ -n "$library" ] || { echo "check-python-example: no libVelmora.so installed under $prefix" >&2; exit 1; }
actual="$build/python_table_output.txt"
if ! PYTHONIOENCODING=utf-8 python3 examples/python_table/python_table.py "$library" >"$actual"; then
  echo "check-python-example: python_table failed:" >&2
  cat "$actual" >&2
  exit 1
fi
diff -u examples/python_table/expected_output.txt "$actual"
echo "check-python-example: python_table ok"
